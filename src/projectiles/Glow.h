#pragma once
/// Makes an object swell and shrink once after it is switched on.

#include <cstdint>

#include "engine/Behaviour.h"

class Glow : public engine::Behaviour {
public:
    float shotDelay = 0.0f;  ///< seconds since the last activation
    std::int32_t glowStep = 0;  ///< index of the next scale step, 0..8

    void onEnable() override;
    void update() override;
};
