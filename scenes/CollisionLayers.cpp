/*
 * Sets the game's collision table as an allow-list over seven layers; layer 0 is left as it was.
 */
#include "scenes/CollisionLayers.h"

#include <utility>

#include "engine/physics/PhysicsWorld.h"

namespace scenes {

void setCollisionLayers(engine::World& world) {
    using namespace layer;
    constexpr int kLayers[] = {kPlayer, kPlayerShot, kEnemy, kEnemyShot, kItem, kBorder, kShield};
    constexpr std::pair<int, int> kMeet[] = {
        {kPlayer, kEnemy}, {kPlayer, kEnemyShot}, {kPlayer, kItem}, {kPlayerShot, kEnemy}, {kPlayerShot, kBorder},
        {kEnemy, kBorder}, {kEnemyShot, kBorder}, {kItem, kBorder}, {kShield, kEnemy},     {kShield, kEnemyShot},
    };
    engine::PhysicsWorld& physics = engine::ensurePhysics(world);
    // Clears all 49 ordered pairs, a layer with itself included, and must run first, or it would
    // wipe the pairs allowed below.
    for (int a : kLayers)
        for (int b : kLayers) physics.setLayerCollision(a, b, false);
    for (auto [a, b] : kMeet) physics.setLayerCollision(a, b, true);
}

}  // namespace scenes
