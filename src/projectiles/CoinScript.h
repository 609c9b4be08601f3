#pragma once
/// A dropped coin or power-up item: drifts left until it is picked up or lost.

#include "engine/Behaviour.h"

class CoinScript : public engine::Behaviour {
public:
    float speed = 1.5f;  ///< leftward drift, units per second
    float coinSize = 100.0f;  ///< points the coin is worth when picked up

    void update() override;
    void onLeaveView() override;
    void onTriggerEnter(engine::Collider& other) override;
};
