/*
 * Reads the camera's horizontal span and wraps sprites by a relative jump, so the distance
 * overshot past the edge is kept and a row's spacing does not drift.
 */
#include "src/scenery/ScrollWrap.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"

ViewSpan viewSpan(const engine::RenderModule* rendering) {
    const engine::Camera* camera = rendering ? rendering->mainCamera() : nullptr;
    if (!camera) return {};
    const engine::Rect view = camera->viewRect();
    return {view.min.x, view.max.x};
}

bool WrapPastLeftEdge(engine::SpriteRenderer& spr, float left, float widths, float extra) {
    engine::Transform& t = spr.transform();
    const engine::Vec3 p = t.position();
    const float w = spr.bounds().width();
    // At left -8, a sprite 4 wide jumps once its centre is below -10.
    if (!(p.x + w * 0.5f < left)) return false;
    t.setPosition({p.x + widths * w + extra, p.y, p.z});
    return true;
}
