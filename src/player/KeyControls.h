#pragma once
/// The game's keys and gamepad: steering the ship by the arrows, WASD, the d-pad or the left
/// stick through the same drag a finger makes (a finger of its own, moved at a steady speed
/// with a little acceleration), the bomb (Space, X, the pad's A) and the pause control (P,
/// the pad's Start). The back key (Escape, the pad's B) is the input's "Cancel".
///
/// A finger on the screen wins: while one is down the keys do not steer, and the ship's drag
/// goes to that finger from where it is. While a panel shows, the arrows, Space and A belong
/// to the panel's focus; P still pauses and plays on.

#include "engine/Behaviour.h"
#include "engine/Math.h"

class PlayerScript;

class KeyControls : public engine::Behaviour {
public:
    // Editor values.
    PlayerScript* player = nullptr;  ///< the ship the keys steer
    float maxSpeed = 9.0f;  ///< units per second with a key held (a quick, comfortable drag)
    float acceleration = 60.0f;  ///< units per second per second towards that speed
    float stopping = 120.0f;  ///< units per second per second back to rest once let go
    float deadZone = 0.2f;  ///< of the stick's travel, read as rest

    /// The direction the keys, the d-pad and the stick ask for this frame; length at most 1.
    engine::Vec2 Wanted() const;

    void update() override;
    void onDisable() override;

private:
    void Steer(engine::Vec2 wanted, float dt);
    void LiftFinger();
    engine::Vec2 velocity_{};  ///< the ship's speed by keys, units per second
    engine::Vec2 finger_{};  ///< where the keys' finger is, screen pixels
    bool fingerDown_ = false;
};
