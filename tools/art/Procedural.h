#pragma once
/// Sprites drawn by code rather than by hand: star fields, space layers, nebulae and
/// galaxies are hundreds of seeded dots and clouds, written out as SVG for the rasteriser.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tools {

/// The names this generator can draw.
std::span<const std::string_view> proceduralNames();

/// The SVG source of a procedural sprite; nothing for an unknown name. Same name, same text.
std::optional<std::string> proceduralSvg(std::string_view name);

}  // namespace tools
