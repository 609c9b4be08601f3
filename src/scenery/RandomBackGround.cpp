#include "src/scenery/RandomBackGround.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "src/scenery/ScrollWrap.h"

namespace {

/// Where each placement type puts its object, and how big. Type 2 has a fixed height and
/// depth and stretches only across.
struct Placement {
    float xMin, xMax;
    float yMin, yMax;
    float sMin, sMax;
};
constexpr Placement kPlacements[6] = {
    {-5.0f, 5.0f, -2.0f, 2.0f, 2.0f, 3.0f},  // 0: a big slow turner
    {-5.0f, 5.0f, -2.0f, 2.0f, 0.7f, 1.3f},  // 1: a small faster turner
    {-2.5f, 2.5f, -3.6f, -3.6f, 0.7f, 1.0f},  // 2: along the bottom, behind (z 1)
    {-8.0f, 8.0f, -4.0f, -3.8f, 1.5f, 2.0f},  // 3: low and large
    {-8.0f, 8.0f, -2.0f, 0.0f, 0.5f, 1.0f},  // 4: through the middle, small
    {-8.0f, 8.0f, -4.0f, -3.5f, 0.8f, 1.5f},  // 5: low
};
constexpr float kTurnSlow = 1.0f;  // degrees per second of type 0
constexpr float kTurnFast = 3.0f;  // and of type 1

bool placed(std::int32_t type) { return type >= 0 && type <= 5; }
bool scrolls(std::int32_t type) { return type >= 2 && type <= 5; }

}  // namespace

void RandomBackGround::onCreate() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    rendering_ = world().module<engine::RenderModule>();
    if (placed(type) && sprites.empty())
        world().log(fmt::format("RandomBackGround: \"{}\" has no sprites to choose from", gameObject().name()));
    GenerateRandomBG();
}

void RandomBackGround::onEnable() { GenerateRandomBG(); }

void RandomBackGround::GenerateRandomBG() {
    if (!placed(type)) return;
    const Placement& p = kPlacements[type];
    engine::Random& random = world().random();

    // Sprite, x, y, scale: always in this order, so a seed gives the same sky.
    if (!sprites.empty()) {
        const int index = random.range(0, static_cast<int>(sprites.size()) - 1);
        if (spriteRenderer) spriteRenderer->sprite = sprites[static_cast<std::size_t>(index)];
    }
    const float x = random.range(p.xMin, p.xMax);
    if (type == 2) {
        transform().setPosition({x, p.yMin, 1.0f});
        float across = random.range(p.sMin, p.sMax);
        // A wide screen sees more sky than the horizon spans at its drawn width: stretch it
        // so that, where it was placed, it reaches both edges of the view.
        const engine::Camera* camera = engine::Camera::main(world());
        const engine::Sprite* look = spriteRenderer ? spriteRenderer->sprite : nullptr;
        if (camera && look && look->worldSize().x > 0) {
            const engine::Rect view = camera->viewRect();
            const float need = 2.0f * std::max(view.max.x - x, x - view.min.x) / look->worldSize().x;
            across = std::max(across, need);
        }
        transform().setLocalScale({across, 1.0f, 1.0f});
        return;
    }
    const float y = random.range(p.yMin, p.yMax);
    transform().setPosition({x, y, 0.0f});
    const float s = random.range(p.sMin, p.sMax);
    transform().setLocalScale({s, s, s});
    if (clearColumn > 0.0f && (type == 1 || type == 5)) KeepColumnClear();
}

void RandomBackGround::KeepColumnClear() {
    const engine::Camera* camera = engine::Camera::main(world());
    const engine::Sprite* look = spriteRenderer ? spriteRenderer->sprite : nullptr;
    if (!camera || !look || !spriteRenderer) return;
    const engine::Rect view = camera->viewRect();
    // The canvas is 720 units high at every shape, as tall as the view.
    const float half = clearColumn / 720.0f * view.height() / 2.0f;
    const float margin = view.max.x - half;
    engine::Vec3 at = transform().position();
    engine::Vec3 scale = transform().localScale();
    const float width = look->worldSize().x * scale.x;
    spriteRenderer->color.a = 1.0f;
    if (std::abs(at.x) - width / 2.0f >= half) return;  // beside the column already
    const float kLeast = 0.6f;  // narrower than this, a planet is a speck: leave it out
    const float fit = std::min(width, margin * 0.9f);
    if (fit < kLeast) {
        spriteRenderer->color.a = 0.0f;
        return;
    }
    const float shrink = fit / width;
    transform().setLocalScale({scale.x * shrink, scale.y * shrink, scale.z * shrink});
    at.x = (at.x < 0 ? -1.0f : 1.0f) * (half + fit / 2.0f + (margin - fit) / 2.0f);
    transform().setPosition(at);
}

void RandomBackGround::update() {
    const float dt = world().time().deltaTime();
    if (type == 0) transform().rotate(kTurnSlow * dt);
    else if (type == 1) transform().rotate(kTurnFast * dt);
    else if (scrolls(type) && flagGameScene && spriteRenderer) {
        transform().translate({-speed * dt, 0, 0});
        // Back just short of the view's right edge.
        const ViewSpan view = viewSpan(rendering_);
        WrapPastLeftEdge(*spriteRenderer, view.left, 1.0f, view.width());
    }
}
