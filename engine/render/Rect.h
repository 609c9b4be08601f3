#pragma once
/// Axis-aligned rectangles in world units (bounds of renderers, the camera's view).

#include <algorithm>

#include "engine/Math.h"

namespace engine {

/// An axis-aligned rectangle from `min` (bottom-left) to `max` (top-right).
/// A default Rect is empty: a single point at the origin that overlaps nothing.
struct Rect {
    Vec2 min{};
    Vec2 max{};

    /// The rectangle of size `size` centred on `center`.
    static constexpr Rect fromCenter(Vec2 center, Vec2 size) {
        return {{center.x - size.x * 0.5f, center.y - size.y * 0.5f},
                {center.x + size.x * 0.5f, center.y + size.y * 0.5f}};
    }

    constexpr float width() const { return max.x - min.x; }
    constexpr float height() const { return max.y - min.y; }
    constexpr Vec2 size() const { return {width(), height()}; }
    constexpr Vec2 center() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
    /// True when the rectangle covers no area.
    constexpr bool empty() const { return !(max.x > min.x) || !(max.y > min.y); }

    /// True when the two share some area; rectangles that only touch along an edge do not.
    /// @warning An empty rectangle overlaps nothing, even inside another one.
    constexpr bool overlaps(const Rect& o) const {
        return !empty() && !o.empty() && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    /// True when `p` lies inside or on the edge.
    constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    /// Grows the rectangle to include `p`.
    constexpr void encapsulate(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
