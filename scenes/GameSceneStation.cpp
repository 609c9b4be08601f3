// The space station and its core (a child, so that activating the station brings the core),
// waiting inactive until the schedule sends it.

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/CollisionLayers.h"
#include "scenes/GameSceneSections.h"
#include "scenes/SceneKit.h"
#include "src/game/GameManager.h"

namespace scenes::game {

using engine::GameObject;
using engine::World;

namespace {

constexpr int kStationOrder = 5;

/// A tagged enemy part with a square collider and a body.
GameObject& part(World& w, const char* name, const char* image, const char* tag, float size, int order,
                 GameObject* parent) {
    GameObject& o = kit::sprite(w, name, image, order, {}, parent).gameObject();
    o.setTag(tag);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = {size, size};
    box.layer = scenes::layer::kEnemy;
    o.addComponent<engine::Rigidbody>();
    return o;
}

}  // namespace

void addStation(World& w, Parts& parts) {
    GameObject& station = part(w, "Station", "station", "Station", 4.0f, kStationOrder, nullptr);
    GameObject& center = part(w, "Center", "station_core", "Center", 1.0f, kStationOrder + 1, &station);
    station.setActive(false);
    parts.station = &station;
    parts.gm->enemyStation = &station;
    parts.gm->enemyCenter = &center;
}

}  // namespace scenes::game
