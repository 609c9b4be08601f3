/*
 * Couples a nested colour cycle to a sprite renderer, with one step shared by creation and update.
 */
#pragma once
/// Makes a sprite's transparency pulse, and nothing else.

#include "engine/Behaviour.h"
#include "src/projectiles/ColourCycle.h"

namespace engine {
class SpriteRenderer;
}

class AlphaEffects : public engine::Behaviour {
public:
    enum class Mode { PingPong = 0 };
    struct PingPong : ColourCycle {
        // Alpha covers 0.5 at 1.5 per second, so a full pulse takes about 0.67 seconds.
        PingPong() : ColourCycle{1.5f, 0.5f, 1.0f} {}
    };

    Mode mode = Mode::PingPong;
    PingPong pingPong;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    void onCreate() override;
    void update() override;
    void _Update(bool update);
};
