#pragma once
/// The root of a screen-space UI: laid out at a reference resolution, scaled to the screen.

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// Marks its object as the root of a screen-space UI. Every `UiRect` below it is laid out in
/// reference pixels and scaled to the screen, so a layout made for 1280×720 fits a phone of
/// any aspect: with the default match of height, a wider screen shows more canvas on the
/// sides and the anchors keep corner elements in the corners.
/// The canvas's own rectangle is the whole screen; its object's UiRect, if any, is ignored.
/// @warning Only objects below a Canvas are drawn or hit-tested.
class Canvas : public Behaviour {
public:
    /// The resolution the layout was designed for, in reference pixels.
    Vec2 referenceResolution{1280, 720};
    /// 0 scales to match the screen's width, 1 its height, values between blend the two
    /// (logarithmically, so 0.5 is fair to both).
    float matchWidthOrHeight = 1.0f;
    /// Canvases draw in ascending order (then in creation order); touches reach the last
    /// drawn first.
    int sortingOrder = 0;

    /// Screen pixels per reference pixel on a screen of `screen` pixels.
    float scaleFactor(Vec2 screen) const;
    /// The canvas's extent in reference pixels on that screen.
    Vec2 canvasSize(Vec2 screen) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace engine
