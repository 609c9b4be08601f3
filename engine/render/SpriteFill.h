#pragma once
/// A gauge in the world: a sprite that shows the left part of its full width.

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class SpriteRenderer;

/// Sizes its object's sprite renderer to `fullSize` with the width scaled by the fill, and
/// puts the renderer's pivot on the middle of its left edge, so the bar shrinks towards its
/// left end (a boss's health bar hung under the moving boss). Place the object at the bar's
/// left end.
/// @warning The sprite is squeezed, not cut: give it a look that reads at any width.
class SpriteFill : public Behaviour {
public:
    /// The bar's size at fill 1, in world units (before the object's scale).
    Vec2 fullSize{1.0f, 0.1f};

    /// Part shown, from the left edge: 0 nothing, 1 all.
    float fillAmount() const { return fill_; }
    /// Sets the part shown, held to 0..1 (not a number counts as 0).
    void setFillAmount(float amount);

    void onCreate() override;

private:
    void apply();

    SpriteRenderer* renderer_ = nullptr;
    float fill_ = 1.0f;
};

}  // namespace engine
