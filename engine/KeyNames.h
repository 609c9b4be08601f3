#pragma once
/// The names of keys and gamepad controls as SDL spells them, the words of input scripts and
/// replays.

#include <string>
#include <string_view>

namespace engine {

/// SDL's own name for the key called `name` in any letter case ("space" gives "Space",
/// "left shift" gives "Left Shift"); "" when SDL knows no such key.
std::string keyName(std::string_view name);
/// SDL's name for the game-controller button `name` ("A" gives "a", "dpup"); "" for none.
std::string padButtonName(std::string_view name);
/// Whether `name` is an axis the game reads: "leftx" or "lefty".
bool isPadAxis(std::string_view name);

}  // namespace engine
