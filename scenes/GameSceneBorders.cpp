// Where waves appear and where what leaves the view is removed: the nine spawn points just
// right of the view and the four border colliders around it.

#include <algorithm>
#include <string>

#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "scenes/CollisionLayers.h"
#include "scenes/GameSceneSections.h"
#include "src/game/GameManager.h"

namespace scenes::game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// Where waves appear: just right of the view of a 16:9 screen (a wider one moves them out by
// the extra width). 0..4 are lanes across the play area (2 in the
// middle); 5 and 6 are high and fly down and left; 7 and 8 are low and fly up and left.
constexpr Vec2 kSpawnPoints[9] = {{10.5f, 3.0f}, {10.5f, 1.5f}, {10.5f, 0.0f},  {10.5f, -1.5f}, {10.5f, -3.0f},
                                  {10.5f, 4.0f}, {11.5f, 3.0f}, {10.5f, -4.0f}, {11.5f, -3.0f}};

/// How far above or below the middle the highest or lowest spawn point lies.
constexpr float spawnPointReach() {
    float reach = 0;
    for (const Vec2& p : kSpawnPoints) reach = std::max(reach, p.y < 0 ? -p.y : p.y);
    return reach;
}
// Half of the tallest ship or rock that may appear on a spawn point, and a margin.
constexpr float kSpawnedHalfHeight = 1.5f;

/// How much wider than the play area the view is on each side.
float extraWidth(const Parts& parts) { return parts.halfWidth - kPlayAreaHalf.x; }

void border(World& w, const char* name, Vec2 at, Vec2 size) {
    GameObject& o = w.createObject(name);
    o.setTag("BorderBullet");
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = size;
    box.layer = scenes::layer::kBorder;
}

}  // namespace

void addSpawnPoints(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    for (int i = 0; i < 9; ++i) {
        GameObject& p = w.createObject("SpawnPoint" + std::to_string(i), &gm.gameObject());
        p.transform().setPosition(kSpawnPoints[i] + Vec2{extraWidth(parts), 0});
        gm.spawnPoints.push_back(&p.transform());
    }
}

void addBorders(World& w, Parts& parts) {
    // Borders just outside the view (beyond the spawn points on the right). On a wide screen
    // the view is lower than the high and low spawn points: the top and bottom borders stay
    // clear of what appears there, or a big rock would be removed as it spawns.
    const float h = std::max(parts.halfHeight + 1.0f, spawnPointReach() + kSpawnedHalfHeight);
    const float x = extraWidth(parts);
    border(w, "BorderLeft", {-9.5f - x, 0}, {1.0f, 2.0f * h + 4.0f});
    border(w, "BorderRight", {14.5f + x, 0}, {1.0f, 2.0f * h + 4.0f});
    border(w, "BorderTop", {2.5f, h + 0.5f}, {26.0f + 2.0f * x, 1.0f});
    border(w, "BorderBottom", {2.5f, -h - 0.5f}, {26.0f + 2.0f * x, 1.0f});
}

}  // namespace scenes::game
