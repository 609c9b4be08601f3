#include "src/scenery/RandomBackGround.h"

#include <fmt/format.h>

#include "engine/World.h"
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
        transform().setLocalScale({random.range(p.sMin, p.sMax), 1.0f, 1.0f});
        return;
    }
    const float y = random.range(p.yMin, p.yMax);
    transform().setPosition({x, y, 0.0f});
    const float s = random.range(p.sMin, p.sMax);
    transform().setLocalScale({s, s, s});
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
