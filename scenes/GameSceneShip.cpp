// The player ship: its collider and body, the muzzle, the blue and red beams, the shield and
// the values its behaviour starts with.

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "scenes/CollisionLayers.h"
#include "scenes/EffectTemplates.h"
#include "scenes/GameSceneSections.h"
#include "scenes/SceneKit.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/player/KeyControls.h"
#include "src/player/PlayerScript.h"
#include "src/projectiles/BeamEffect.h"
#include "src/projectiles/ShieldEffect.h"

namespace scenes::game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// The three layers stack around this number: the beams at 14 pass under the ship, the ship sits at
// 15, and the shield at 16 (this plus one) covers it.
constexpr int kPlayerOrder = 15;
constexpr int kBeamOrder = 14;

/// A beam starting at the muzzle and reaching past the right edge of the view.
GameObject& beam(World& w, const char* name, const char* image, GameObject& ship, ObjectManager* pools) {
    auto& r = kit::sprite(w, name, image, kBeamOrder, {0.7f, 0, 0}, &ship);
    // With the pivot on the left edge, the beam is drawn from its own position to the right, so it
    // grows out of the nose instead of being centred on it.
    r.pivot = {0.0f, 0.5f};
    r.drawSize = Vec2{18.0f, 0.5f};
    auto& box = r.gameObject().addComponent<engine::BoxCollider>();
    box.size = {18.0f, 0.4f};
    // The collider is shifted by half its length (18 / 2 = 9) to cover the sprite drawn from the
    // left-edge pivot. Change the length in all three places together.
    box.offset = {9.0f, 0.0f};
    box.layer = scenes::layer::kPlayerShot;
    auto& effect = r.gameObject().addComponent<BeamEffect>();
    effect.explosion = scenes::explosionTemplate();
    effect.objectManager = pools;
    r.gameObject().setActive(false);
    return r.gameObject();
}

// Expects the ship to exist already, since both beams and the shield become its children. All
// three start inactive, and the manager keeps pointers to them.
void addWeapons(World& w, GameObject& ship, const Parts& parts) {
    GameManager& gm = *parts.gm;
    gm.laserBlue = &beam(w, "LaserBlue", "beam_blue", ship, parts.pools);
    gm.laserRed = &beam(w, "LaserRed", "beam_red", ship, parts.pools);
    GameObject& shield = kit::sprite(w, "Shield", "shield", kPlayerOrder + 1, {}, &ship).gameObject();
    auto& shieldBox = shield.addComponent<engine::BoxCollider>();
    shieldBox.size = {1.8f, 1.8f};
    shieldBox.layer = scenes::layer::kShield;
    auto& effect = shield.addComponent<ShieldEffect>();
    effect.explosion = scenes::explosionTemplate();
    effect.manager = &gm;
    effect.shotEffect = scenes::hitSparkTemplate();
    effect.Second = parts.shieldSeconds;
    shield.setActive(false);
    gm.shield = &shield;
}

}  // namespace

// Needs parts.gm set, and the station built beforehand if there is one, because the two are linked
// here. Station and hull bar may be null.
void addShip(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    GameObject& ship = kit::sprite(w, "Player", "player", kPlayerOrder, {-3.5f, 0, 0}).gameObject();
    ship.setTag("Player");
    auto& shipBox = ship.addComponent<engine::BoxCollider>();
    shipBox.size = {1.1f, 0.5f};
    shipBox.layer = scenes::layer::kPlayer;
    ship.addComponent<engine::Rigidbody>();
    GameObject& muzzle = w.createObject("ShotPoint", &ship);
    muzzle.transform().setLocalPosition({0.75f, 0, 0});
    addWeapons(w, ship, parts);

    auto& player = ship.addComponent<PlayerScript>();
    player.explosion = scenes::explosionTemplate();
    player.shotEffect = scenes::hitSparkTemplate();
    player.shotPointTr = &muzzle.transform();
    player.manager = &gm;
    player.objectManager = parts.pools;
    player.enemyStation = parts.station;
    // The link runs both ways: the player holds the station's object, and the station's script
    // gets the ship. Without a station, or without that script on it, this half is skipped.
    if (auto* base = parts.station ? parts.station->getComponent<station>() : nullptr) base->player = &ship;
    player.life = 3;
    player.maxBoomCount = 3;
    // Order matters: the normal look comes first and the hit look second, as for the station.
    player.sprites = {engine::Sprites::get(w, "player"), engine::Sprites::get(w, "player_hit")};
    player.boomEffect = parts.bombEffect;
    player.healthBar = parts.hullBack ? &parts.hullBack->gameObject() : nullptr;
    player.healthBarFill = parts.hullFill;
    // The manager receives the ship's object, while parts.ship receives its script.
    gm.player = &ship;
    parts.ship = &player;
    // Beside the ship, not on it: the pause key works while the ship is down.
    w.createObject("KeyControls").addComponent<KeyControls>().player = &player;
}

}  // namespace scenes::game
