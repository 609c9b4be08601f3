#pragma once
/// Helpers of the sprite build: the damaged look of a ship derived from its source, and the
/// sprite index that tells the game each sprite's size.

#include <optional>
#include <string>
#include <string_view>

namespace tools {

/// The colour a damage flash pushes a sprite towards, and how far (0..1).
struct Tint {
    float r = 1.0f, g = 1.0f, b = 1.0f;
    float amount = 0.6f;
};

/// The same drawing, washed towards `tint` (the flash shown for 0.1 s when a ship is hit).
/// Returns nothing when `svg` has no <svg> root element.
std::optional<std::string> hitVariant(std::string_view svg, Tint tint);

/// Width and height of a PNG file, read from its header; nothing when the file is missing
/// or is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);

}  // namespace tools
