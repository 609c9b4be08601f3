#pragma once
/// What the three scrolling backgrounds share: where the view ends, and the jump back to the
/// right once a sprite has scrolled past the view's left edge.

namespace engine {
class RenderModule;
class SpriteRenderer;
}  // namespace engine

/// The main camera's view across x, in world units. A wide screen shows more than the 16
/// units of the play area, so the layers wrap at the real edges rather than at x = -8.
struct ViewSpan {
    float left = -8.0f;
    float right = 8.0f;
    float width() const { return right - left; }
};

/// The span of the main camera of `rendering`: x -8..8 when there is no module or camera.
ViewSpan viewSpan(const engine::RenderModule* rendering);

/// The wrap of a scrolled sprite, after its move: when its right edge has passed `left`,
/// its object moves right by `widths` times the sprite's world-space width (rendered bounds,
/// scale included) plus `extra`, keeping y and z. Returns whether it jumped.
bool WrapPastLeftEdge(engine::SpriteRenderer& spr, float left, float widths, float extra = 0.0f);
