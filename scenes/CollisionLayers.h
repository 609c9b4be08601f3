#pragma once
/// Collision layers of the game scene: only pairs in which one side reacts to the other meet.

namespace engine {
class World;
}

namespace scenes {

/// Layer 0 meets everything; the others meet only the layers they react to.
namespace layer {
inline constexpr int kPlayer = 1;  ///< the ship
inline constexpr int kPlayerShot = 2;  ///< the ship's bullets and beams
inline constexpr int kEnemy = 3;  ///< enemy ships, bosses, asteroids, the station
inline constexpr int kEnemyShot = 4;  ///< enemy bullets and beams
inline constexpr int kItem = 5;  ///< coins and power-ups
inline constexpr int kBorder = 6;  ///< the borders that take back what leaves
inline constexpr int kShield = 7;  ///< the ship's shield
}  // namespace layer

/// Rules out every pair of the layers above that never reacts.
void setCollisionLayers(engine::World& world);

}  // namespace scenes
