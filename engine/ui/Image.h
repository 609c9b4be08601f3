#pragma once
/// A UI picture: a sprite (or a plain rectangle) tinted by a colour, filled from the left.

#include <string_view>

#include "engine/ui/Graphic.h"

namespace engine {

struct Sprite;

/// Draws a sprite stretched over its object's `UiRect`, tinted by `color`; without a sprite
/// it draws a plain rectangle of that colour. `fillAmount` shows only the left part
/// (timers, gauges), cutting the picture rather than squeezing it.
class Image : public Graphic {
public:
    /// Part shown, from the left edge: 0 nothing, 1 all. Values outside 0..1 count as the
    /// nearest bound; see `fill`.
    float fillAmount = 1.0f;

    /// The picture, from the world's sprite cache; null draws a plain rectangle.
    const Sprite* sprite = nullptr;

    /// Uses the sprite assets/sprites/<name>.png; "" draws a plain rectangle. A missing
    /// sprite is logged once and drawn as a magenta placeholder.
    void setSprite(std::string_view name);
    /// Sizes the object's UiRect to the sprite's pixels (reference pixels, 1:1).
    void setNativeSize();
    /// Sets `fillAmount`, clamped to 0..1.
    void setFillAmount(float amount) {
        fillAmount = amount;
        fillAmount = fill();
    }
    /// `fillAmount` clamped to 0..1 (not a number counts as 0).
    float fill() const { return fillAmount > 0.0f ? (fillAmount < 1.0f ? fillAmount : 1.0f) : 0.0f; }
};

}  // namespace engine
