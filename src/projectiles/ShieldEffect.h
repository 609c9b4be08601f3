#pragma once
/// The player's shield: destroys asteroids, enemy ships and enemy bullets that touch it,
/// clears the stage when it touches the stage boss or the station, and shows the seconds it
/// has left. The controller switches it on and off and times it.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "src/projectiles/ColourCycle.h"

namespace engine {
class SpriteRenderer;
class Text;
}  // namespace engine

class GameManager;

class ShieldEffect : public engine::Behaviour {
public:
    enum class Mode { PingPong = 0 };
    struct PingPong : ColourCycle {
        PingPong() : ColourCycle{1.5f, 0.5f, 1.0f} {}
    };

    engine::Template explosion;  ///< shown where the shield destroys something
    GameManager* manager = nullptr;  ///< the controller: the full shield time, the stage end when it fells a boss
    engine::Template shotEffect;  ///< spark where the shield stops an enemy bullet
    /// The seconds display on the HUD; its object is shown while the shield is on.
    /// Weak: when the scene unloads, the HUD may be gone before the shield switches off.
    engine::Weak<engine::Text> Second;
    std::int32_t time = 0;  ///< whole seconds shown
    float oneSecDelay = 0.0f;  ///< seconds towards the next decrement
    Mode mode = Mode::PingPong;  ///< how its colour changes
    PingPong pingPong;  ///< the colour cycle of PingPong mode
    engine::SpriteRenderer* spriteRenderer = nullptr;  ///< the shield's own renderer, taken on creation when unset

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void _Update(bool update);
    /// Counts the display down by one every accumulated second, stopping at 0.
    void DispSeconds();

private:
    void ShowSeconds(double seconds);
    /// Destroys `target`; false when something else already did in this physics step.
    bool Kill(engine::GameObject& target);
};
