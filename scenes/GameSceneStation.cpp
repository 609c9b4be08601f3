// The space station with its core (a child, so that activating the station brings the core),
// its two turning beams, three extra muzzles, its health bar and the beat of its extra fans,
// waiting inactive until the schedule sends it.

#include "engine/Timeline.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/BossParts.h"
#include "scenes/CollisionLayers.h"
#include "scenes/EffectTemplates.h"
#include "scenes/GameSceneSections.h"
#include "scenes/SceneKit.h"
#include "src/enemies/center.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/projectiles/BeamEffectEnemy.h"

namespace scenes::game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

constexpr int kStationOrder = 5;
constexpr int kBeamOrder = 4;  // the beams leave from under the hull
// The hull's ring (the pods stick out beyond it) and the core in its middle.
constexpr float kHullBox = 3.6f;
constexpr float kCoreBox = 1.0f;

// Volleys per bullet pattern: forward fan, aimed spray, waving arc, rings. The station's
// volleys are heavier than a boss's, and so it plays them a little shorter.
const std::vector<int> kStationVolleys = {3, 2, 24, 3};

// Two beams from the middle, one to each side, each 10 units long: from where the station
// stops they reach x -4.5, so the left edge of the play area stays clear. They turn at
// different speeds on top of the station's own spin (30 degrees per second), so the gap
// between them opens and closes.
constexpr float kBeamLength = 10.0f;
constexpr float kBeamWidth = 0.6f;
constexpr float kForwardBeamTurn = 20.0f;  // 50 degrees per second on screen
constexpr float kBackBeamTurn = -60.0f;  // 30 degrees per second the other way

// The muzzles of the extra fans: the pods on the left, upper left and lower left of the ring
// (they turn with the station).
constexpr Vec2 kCenterMuzzle{-2.3f, 0.0f};
constexpr Vec2 kTopMuzzle{-1.6f, 1.6f};
constexpr Vec2 kBottomMuzzle{-1.6f, -1.6f};

// The extra fans' beat: from a second after the station stops, the upper and lower pods
// fire in quick succession, then the middle one; every seven seconds.
constexpr float kFansLead = 6.0f;
constexpr float kFansPeriod = 7.0f;

constexpr Vec2 kBarAt{0.0f, 2.85f};
constexpr Vec2 kBarSize{3.2f, 0.32f};

GameObject& muzzle(World& w, const char* name, GameObject& parent, Vec2 at) {
    GameObject& o = w.createObject(name, &parent);
    o.transform().setLocalPosition({at.x, at.y, 0});
    return o;
}

GameObject& stationBeam(GameObject& parent, const char* name, const char* sprite, Vec2 pivot, float turn) {
    GameObject& b = enemyBeam(parent, name, sprite, kBeamLength, kBeamWidth, pivot, 0.0f, true, kBeamOrder);
    auto* effect = b.getComponent<BeamEffectEnemy>();
    effect->flagStation = true;
    effect->rotateSpeed = turn;
    return b;
}

}  // namespace

void addStation(World& w, Parts& parts) {
    GameObject& hull = kit::sprite(w, "Station", "station", kStationOrder).gameObject();
    hull.setTag("Station");
    auto& hullBox = hull.addComponent<engine::BoxCollider>();
    hullBox.size = {kHullBox, kHullBox};
    hullBox.layer = scenes::layer::kEnemy;
    hull.addComponent<engine::Rigidbody>();

    // The core rides on the station without a body of its own: a body would move it by its
    // own velocity on top of its parent's during the drift.
    GameObject& core = kit::sprite(w, "Center", "station_core", kStationOrder + 1, {}, &hull).gameObject();
    core.setTag("Center");
    auto& coreBox = core.addComponent<engine::BoxCollider>();
    coreBox.size = {kCoreBox, kCoreBox};
    coreBox.layer = scenes::layer::kEnemy;
    core.addComponent<center>();

    auto& base = hull.addComponent<station>();
    base.sprites = {engine::Sprites::get(w, "station"), engine::Sprites::get(w, "station_hit")};
    base.maxPatternCount = kStationVolleys;
    base.explosion = scenes::explosionTemplate();
    base.objectManager = parts.pools;
    base.manager = parts.gm;
    base.enemyCenter = &core;
    base.Laser1 = &stationBeam(hull, "Laser1", "station_beam_a", {0.0f, 0.5f}, kForwardBeamTurn);
    base.Laser2 = &stationBeam(hull, "Laser2", "station_beam_b", {1.0f, 0.5f}, kBackBeamTurn);
    base.shotPointTr1 = &muzzle(w, "ShotPoint1", hull, kCenterMuzzle);
    base.shotPointTr2 = &muzzle(w, "ShotPoint2", hull, kTopMuzzle);
    base.shotPointTr3 = &muzzle(w, "ShotPoint3", hull, kBottomMuzzle);
    const HealthBarParts bar = healthBar(hull, kBarAt, kBarSize);
    base.healthBar = bar.bar;
    base.healthBarFill = bar.fill;

    auto& beat = hull.addComponent<engine::Timeline>();
    beat.lead = kFansLead;
    beat.period = kFansPeriod;
    beat.addCue(0.0f, "TopShot", [&base] { base.TopShot(); });
    beat.addCue(0.4f, "BottomShot", [&base] { base.BottomShot(); });
    beat.addCue(3.5f, "CenterShot", [&base] { base.CenterShot(); });

    hull.setActive(false);
    parts.station = &hull;
    parts.gm->enemyStation = &hull;
    parts.gm->enemyCenter = &core;
}

}  // namespace scenes::game
