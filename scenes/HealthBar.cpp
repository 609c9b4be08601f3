/*
 * Builds a health bar as a small tree under its owner, a frame with the fill as its child, and
 * returns pointers to both so that the owner's behaviour can show the bar and change the fill.
 */
#include "scenes/HealthBar.h"

#include "engine/World.h"
#include "engine/render/SpriteFill.h"
#include "engine/render/SpriteRenderer.h"

namespace scenes {

namespace {
// Above the ships (10), their beams and the bullets (20), below the items (30).
constexpr int kFrameOrder = 25;
constexpr int kFillOrder = 26;
}  // namespace

HealthBarParts healthBar(engine::GameObject& owner, engine::Vec2 at, engine::Vec2 size) {
    engine::World& w = owner.world();
    engine::GameObject& bar = w.createObject("HealthBar", &owner);
    bar.transform().setLocalPosition({at.x, at.y, 0});
    auto& frame = bar.addComponent<engine::SpriteRenderer>();
    frame.setSprite("hpbar_back");
    frame.drawSize = size;
    frame.sortingOrder = kFrameOrder;

    engine::GameObject& fillObject = w.createObject("HealthBarFill", &bar);
    // The fill starts at the frame's left end, half the width from its centre: a bar 3.2 wide puts
    // it at x -1.6.
    fillObject.transform().setLocalPosition({-size.x / 2.0f, 0, 0});
    auto& fillSprite = fillObject.addComponent<engine::SpriteRenderer>();
    fillSprite.setSprite("hpbar_fill");
    fillSprite.sortingOrder = kFillOrder;
    auto& fill = fillObject.addComponent<engine::SpriteFill>();
    fill.fullSize = size;

    // Hiding the frame hides the fill too, as its child.
    bar.setActive(false);
    return {&bar, &fill};
}

}  // namespace scenes
