#pragma once
/// The drawable part of a UI element: a colour (whose alpha animations drive) and whether it
/// catches touches.

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// Base of the UI's drawables (`Text`, `Image`). Drawn inside its object's `UiRect`, after
/// every sprite of the frame, in hierarchy order under its `Canvas`.
/// Animator clips drive `color.a` of the first Graphic on their object, so fades and banners
/// work on UI exactly as on sprites.
class Graphic : public Behaviour {
public:
    /// Tint and opacity; straight alpha. Alpha 0 draws nothing and catches no touch.
    Color color{1, 1, 1, 1};
    /// Whether a touch on this graphic stops at it: over a control (this object's or an
    /// ancestor's) it reaches that control; elsewhere it is swallowed (a panel's backdrop).
    /// @warning A full-screen fade left as a target would block every control while it is
    /// visible; switch this off on decorations that must let touches through.
    bool raycastTarget = true;

    /// Hidden by its owner (a toggle's checkmark), independent of the colour.
    bool shown() const { return shown_; }
    /// Shows or hides the graphic without deactivating its object.
    void setShown(bool on) { shown_ = on; }
    /// Drawn at all this frame: enabled, shown and not fully transparent.
    bool visible() const { return enabled() && shown_ && color.a > 0.0f; }

private:
    bool shown_ = true;
};

}  // namespace engine
