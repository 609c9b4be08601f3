#pragma once
/// Whole numbers for the HUD and the result panels, with thousands grouping in the player's
/// own style. Only what is shown follows the player's locale: the global locale stays the
/// classic one, so nothing that reads numbers (settings, schedules) changes with it.

#include <locale>
#include <string>

/// The locale the environment names for numbers (LC_ALL, LC_NUMERIC, LANG), read now; the
/// classic locale when it names none, or one that is not installed.
std::locale numberLocale();

/// `value` rounded to a whole number (halves away from zero) with the digits grouped by the
/// player's locale (`numberLocale`, read once); a comma between groups of three where the
/// locale groups nothing (the C locale). A value that is not finite shows as 0.
std::string formatN0(double value);

/// The same with the grouping of `locale`.
std::string formatN0(double value, const std::locale& locale);
