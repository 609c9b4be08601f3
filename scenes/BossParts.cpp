/*
 * Assembles the child objects for a beam (sprite, hit box, looping sound) and for a health bar (a
 * frame with a fill over it). Both builders hang their objects under the object passed in and
 * leave the top one inactive, so nothing shows until it is activated through the returned
 * reference or pointer.
 */
#include "scenes/BossParts.h"

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteFill.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/CollisionLayers.h"
#include "src/enemies/BarClearance.h"
#include "src/projectiles/BeamEffectEnemy.h"
#include "src/projectiles/LaserSound.h"

namespace scenes {

namespace {
// Above the ships (10), their beams and the bullets (20), below the items (30).
constexpr int kFrameOrder = 25;
// One above the frame, so the fill is drawn over it.
constexpr int kFillOrder = 26;
// The beam hurts along its bright core, not its glow.
constexpr float kBeamCoreShare = 0.6f;
}  // namespace

engine::GameObject& enemyBeam(engine::GameObject& parent, const char* name, const char* sprite, float length,
                              float width, engine::Vec2 pivot, float rotation, bool sweeps, int order) {
    engine::GameObject& b = parent.world().createObject(name, &parent);
    b.setTag("Laser");
    b.transform().setLocalRotation(rotation);
    auto& r = b.addComponent<engine::SpriteRenderer>();
    r.setSprite(sprite);
    r.sortingOrder = order;
    r.pivot = pivot;
    r.drawSize = engine::Vec2{length, width};
    auto& c = b.addComponent<engine::BoxCollider>();
    c.size = {length, width * kBeamCoreShare};
    // The sprite hangs from its pivot, so the box is shifted to cover the same length: with length
    // 10, pivot.x 0 gives an offset of 5 and pivot.x 0.5 gives 0.
    c.offset = {(0.5f - pivot.x) * length, 0.0f};
    c.layer = layer::kEnemyShot;
    b.addComponent<BeamEffectEnemy>().flagRotete = sweeps;
    auto& source = b.addComponent<engine::AudioSource>();
    source.loop = true;
    source.volume = 0.6f;
    b.addComponent<LaserSound>().LaserAttackSound = engine::AudioClips::get(parent.world(), "beam");
    b.setActive(false);
    return b;
}

HealthBarParts healthBar(engine::GameObject& owner, engine::Vec2 at, engine::Vec2 size) {
    engine::World& w = owner.world();
    engine::GameObject& bar = w.createObject("HealthBar", &owner);

    engine::GameObject& frameObject = w.createObject("HealthBarFrame", &bar);
    frameObject.transform().setLocalPosition({at.x, at.y, 0});
    auto& frame = frameObject.addComponent<engine::SpriteRenderer>();
    frame.setSprite("hpbar_back");
    frame.drawSize = size;
    frame.sortingOrder = kFrameOrder;

    engine::GameObject& fillObject = w.createObject("HealthBarFill", &bar);
    // Placed at the frame's left edge, not its centre: at.x 0 with size.x 2 gives -1.
    fillObject.transform().setLocalPosition({at.x - size.x / 2.0f, at.y, 0});
    auto& fillSprite = fillObject.addComponent<engine::SpriteRenderer>();
    fillSprite.setSprite("hpbar_fill");
    fillSprite.sortingOrder = kFillOrder;
    auto& fill = fillObject.addComponent<engine::SpriteFill>();
    fill.fullSize = size;

    // The bar's upper edge, half its height above the centre: at.y 1.5 with size.y 0.2 gives 1.6.
    bar.addComponent<BarClearance>().barTop = at.y + size.y / 2.0f;
    bar.setActive(false);
    return {&bar, &fill};
}

}  // namespace scenes
