#pragma once
/// A UI picture: a sprite (or a plain rectangle) tinted by a colour, filled from the left.

#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

/// Draws a sprite stretched over its object's `UiRect`, tinted by `color`; without a sprite
/// it draws a plain rectangle of that colour. `fillAmount` shows only the left part
/// (timers, gauges), cutting the picture rather than squeezing it.
class Image : public Graphic {
public:
    /// Part shown, from the left edge: 0 nothing, 1 all. Values outside 0..1 count as the
    /// nearest bound; see `fill`.
    float fillAmount = 1.0f;

    /// Uses the sprite assets/sprites/<name>.png; "" draws a plain rectangle. A missing
    /// sprite is logged once and drawn as a magenta placeholder.
    void setSprite(std::string_view name) { spriteName_ = std::string(name); spriteSlot_ = -1; }
    const std::string& spriteName() const { return spriteName_; }
    /// Sets `fillAmount`, clamped to 0..1.
    void setFillAmount(float amount) { fillAmount = amount; fillAmount = fill(); }
    /// `fillAmount` clamped to 0..1 (not a number counts as 0).
    float fill() const { return fillAmount > 0.0f ? (fillAmount < 1.0f ? fillAmount : 1.0f) : 0.0f; }

private:
    friend class UiSystem;
    std::string spriteName_;
    int spriteSlot_ = -1;  ///< the UI's texture for it, found when first drawn
};

} // namespace engine
