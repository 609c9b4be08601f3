#pragma once
/// The player's bullet: 5 damage per hit; the bullet that empties a target destroys it.

#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/World.h"

namespace engine {
struct Sprite;
}

class ObjectManager;
class EnemyScript;

class ShotScript : public engine::Behaviour {
public:
    float speed = 10.0f;  ///< not read by the game
    engine::Template shotEffect;  ///< hit spark
    engine::GameObject* coin = nullptr;  ///< not read by the game
    engine::Template explosion;
    std::vector<engine::GameObject*> items;  ///< not read by the game
    std::vector<const engine::Sprite*> sprites;  ///< not read by the game
    std::array<std::string, 6> itemObjs;  ///< the drop table; 0 is the coin
    ObjectManager* objectManager = nullptr;  ///< set by the ship at every shot
    engine::GameObject* player = nullptr;  ///< set by the ship at every shot

    static constexpr int kDamage = 5;

    void onCreate() override;
    void onLeaveView() override;
    void onTriggerEnter(engine::Collider& other) override;

    void ShotEffects();
    void DestroyEffects();

private:
    void HitAsteroid(engine::GameObject& target);
    /// Spark, flash and damage; true when the hit is lethal and the ship may be destroyed.
    bool HitShip(EnemyScript& enemy);
    void HitStation(engine::GameObject& target);
    /// (a, b, 0) with a and then b drawn from [-size, size].
    engine::Vec3 Offset(float size);
    engine::GameObject* Drop(std::string_view kind, float offset);
    void DropCoin(float worth);
    void DropItem(int firstIndex, float offset);
    void Kill(engine::GameObject& target);
    void EndStage();
};
