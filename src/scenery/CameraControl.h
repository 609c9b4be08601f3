#pragma once
/// Shakes the main camera around its rest position for a short time (boss alarm, bomb).

#include "engine/Behaviour.h"
#include "engine/Math.h"

class CameraControl : public engine::Behaviour {
public:
    float shakes = 0.0f;  ///< shaking time left, seconds
    float shakeAmount = 0.3f;  ///< radius of the random offset, world units
    float decreaseFactor = 1.0f;  ///< shaking seconds used up per second of game time
    engine::Vec3 originalPos{};  ///< where the camera rests
    bool CameraShaking = false;

    void start() override;
    void fixedUpdate() override;

    /// Shakes for `shaking` seconds of game time around the camera's current position, or,
    /// while a shake runs, restarts it around the same rest position.
    void ShakeCamera(float shaking);
    /// `ShakeCamera` of the main camera's shake; nothing without one.
    static void ShakeMain(engine::World& world, float shaking);
};
