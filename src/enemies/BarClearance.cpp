#include "src/enemies/BarClearance.h"

#include "engine/World.h"
#include "engine/render/Camera.h"

void BarClearance::update() {
    engine::Transform& t = transform();
    const engine::Camera* camera = engine::Camera::main(world());
    const engine::GameObject* owner = gameObject().parent();
    if (!camera || !owner) return;
    // The canvas is 720 units high at every shape: its units scale with the screen's height.
    const float screenH = world().input().screenSize().y;
    const float limitPx = hudBottom * screenH / 720.0f;
    const float cz = camera->transform().position().z;
    const float limit = camera->screenToWorldPoint({0.0f, limitPx, -cz}).y;
    const float top = owner->transform().position().y + barTop;
    const float slide = top > limit ? limit - top : 0.0f;
    t.setLocalPosition({0.0f, slide, 0.0f});
}
