#pragma once
/// A spinning rock that drifts across the screen and drops a coin when destroyed.

#include <vector>

#include "engine/Behaviour.h"
#include "engine/World.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class ObjectManager;

class AsteroidScript : public engine::Behaviour {
public:
    float speed = 5.0f;  ///< drift speed; read by the spawner
    float rotSpeed = 30.0f;  ///< spin in degrees per second
    int hp = 10;
    float coin = 50.0f;  ///< worth of the dropped coin
    engine::Template explosion;
    ObjectManager* objectManager = nullptr;
    std::vector<const engine::Sprite*> sprites;  ///< 0 normal, 1 damaged
    engine::SpriteRenderer* spriteRenderer = nullptr;

    void onCreate() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onLeaveView() override;

    void OnHitAS(int dmg);
    void AstroidDamageEffectOn();
    void AstroidDamageEffectOff();
};
