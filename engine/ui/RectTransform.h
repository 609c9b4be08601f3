#pragma once
/// Where a UI element sits: anchored to its parent's rectangle (or the screen), in
/// reference pixels.

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// A rectangle in screen pixels: origin at the top-left corner, y growing downwards (the
/// same space as touch positions).
struct UiBox {
    float x = 0, y = 0, w = 0, h = 0;
    /// Edges included on the top-left, excluded on the bottom-right, so two touching
    /// rectangles never both contain a point.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    constexpr Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool operator==(const UiBox&) const = default;
};

/// The layout of a UI object. Its rectangle is placed relative to the parent's: the nearest
/// ancestor UiRect, or the whole screen directly under a `Canvas`. An object without a
/// UiRect takes its parent's rectangle unchanged.
///
/// Units are reference pixels of the canvas (see `Canvas::referenceResolution`), y up.
/// The object's transform also counts, so animations made for sprites work on UI: its local
/// position (x, y) adds to `anchoredPosition` and its local scale scales the rectangle
/// about the pivot, children included.
class UiRect : public Behaviour {
public:
    /// The point of the parent's rectangle this element hangs from: (0,0) bottom-left,
    /// (0.5,0.5) centre, (1,1) top-right.
    Vec2 anchor{0.5f, 0.5f};
    /// The point of this rectangle placed at the anchor, same convention.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchor, reference pixels, y up.
    Vec2 anchoredPosition{0, 0};
    /// Width and height in reference pixels (with `stretch`, added to the parent's size).
    Vec2 size{100, 100};
    /// Fill the parent's rectangle whatever the screen's aspect (backdrops, fades): the
    /// rectangle is the parent's grown by `size` (0,0 fills it exactly), its centre moved by
    /// `anchoredPosition`; anchor and pivot are ignored.
    bool stretch = false;

    /// Sets the usual four values at once.
    void place(Vec2 anchorAndPivot, Vec2 position, Vec2 sizeRef) {
        anchor = pivot = anchorAndPivot;
        anchoredPosition = position;
        size = sizeRef;
    }

    /// This element's rectangle inside `parent` (screen pixels), where one reference pixel
    /// is `scale` screen pixels (the canvas factor times the ancestors' scale).
    UiBox layout(const UiBox& parent, Vec2 scale) const;

    /// The rectangle found by the UI's last layout pass (hit test or drawing), screen
    /// pixels; empty before the first one or while the object is inactive.
    const UiBox& screenRect() const { return screenRect_; }

private:
    friend class UiSystem;
    UiBox screenRect_{};
};

}  // namespace engine
