#pragma once
/// Helpers of the sprite build: the damaged look of a ship derived from its source, the sprite
/// index that tells the game each sprite's size, and the app icon made from a sprite.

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

/// A square app icon (512 units across) with `sprite` centred on a deep-space backdrop, inside
/// the middle 80 % that masked icons keep. Nothing when `sprite` has no <svg> root with a
/// viewBox of positive size.
std::optional<std::string> appIcon(std::string_view sprite);

/// Width and height of a PNG file, read from its header; nothing when the file is missing
/// or is not a PNG.
std::optional<std::pair<int, int>> pngSize(const std::string& path);

}  // namespace tools
