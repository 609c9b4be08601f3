#pragma once
/// An enemy beam: a pulsing transparency and, for rotating beams, a sweep or a steady turn.

#include "engine/Behaviour.h"
#include "src/projectiles/ColourCycle.h"

namespace engine {
class SpriteRenderer;
}

class BeamEffectEnemy : public engine::Behaviour {
public:
    enum class Mode { PingPong = 0 };
    struct PingPong : ColourCycle {
        PingPong() : ColourCycle{1.0f, 0.25f, 1.0f} {}
    };

    bool flagRotete = false;  ///< the beam turns at all
    bool flagStation = false;  ///< turns steadily (the station's beams) instead of sweeping
    float rotateSpeed = 0.0f;  ///< degrees per second; the sign is the direction
    float rotateTime = 0.0f;  ///< seconds since a sweeping beam last reversed
    float value = 0.0f;  ///< not read by the game
    Mode mode = Mode::PingPong;
    PingPong pingPong;
    engine::SpriteRenderer* spriteRenderer = nullptr;

    void onCreate() override;
    void onEnable() override;
    void update() override;
    void _Update(bool update);
    void RotateLaser();
};
