#pragma once
/// Whole numbers for the HUD and the result panels, with thousands grouping.

#include <string>

/// `value` rounded to a whole number (halves away from zero) with the digits grouped by the
/// global locale's separator; a comma between groups of three where the locale groups nothing
/// (the C locale). A value that is not finite shows as 0.
std::string formatN0(double value);
