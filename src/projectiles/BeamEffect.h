#pragma once
/// The player's blue or red beam: destroys every asteroid and enemy ship it touches at once
/// and drops a coin or an item from it. The controller switches it on and off.

#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/World.h"
#include "src/projectiles/ColourCycle.h"

namespace engine {
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class AsteroidScript;
class EnemyScript;
class ObjectManager;

class BeamEffect : public engine::Behaviour {
public:
    enum class Mode { PingPong = 0 };
    struct PingPong : ColourCycle {
        PingPong() : ColourCycle{1.0f, 0.25f, 1.0f} {}
    };

    engine::GameObject* coin = nullptr;  ///< not read by the game
    engine::Template explosion;  ///< shown where the beam destroys something
    std::vector<engine::GameObject*> items;  ///< not read by the game
    std::vector<const engine::Sprite*> sprites;  ///< not read by the game
    std::array<std::string, 5> itemObjs;  ///< the drop table (no shield), filled on the first frame
    ObjectManager* objectManager = nullptr;  ///< the pools its drops come from
    Mode mode = Mode::PingPong;  ///< how its colour changes
    PingPong pingPong;  ///< the colour cycle of PingPong mode
    engine::SpriteRenderer* spriteRenderer = nullptr;  ///< the beam's own renderer, taken on creation when unset

    void onCreate() override;
    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void _Update(bool update);

private:
    void HitAsteroid(AsteroidScript& asteroid);
    void HitShip(EnemyScript& enemy);
    /// (a, b, 0) with a and then b drawn from [-0.1, 0.1].
    engine::Vec3 Offset();
    void Kill(engine::GameObject& target);
};
