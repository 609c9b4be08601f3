/*
 * Turns a screen size into the canvas's scale and extent, and registers the canvas with the
 * world's UI while it is enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/SameMath.h"
#include "engine/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::scaleFactor(Vec2 screen) const {
    // A degenerate reference or screen would divide by zero: fall back to 1:1.
    if (!(referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
    const float match = std::isfinite(matchWidthOrHeight) ? clamp01(matchWidthOrHeight) : 1.0f;
    const float logW = same::log2(screen.x / referenceResolution.x);
    const float logH = same::log2(screen.y / referenceResolution.y);
    // Blending logarithms weighs the ratios geometrically: width ratio 2, height ratio 1 and match
    // 0.5 give 2^0.5, about 1.41.
    return same::exp2(lerp(logW, logH, match));
}

Vec2 Canvas::canvasSize(Vec2 screen) const { return screen / scaleFactor(screen); }

void Canvas::onEnable() { ensureUi(world()).addCanvas(*this); }
void Canvas::onDisable() {
    // With no UI module in the world, there is nothing to leave.
    if (auto* ui = world().module<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace engine
