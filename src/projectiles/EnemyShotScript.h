#pragma once
/// An enemy or boss bullet: an optional spin, and removal at the view's edge or the border.

#include "engine/Behaviour.h"

class EnemyShotScript : public engine::Behaviour {
public:
    float speed = 10.0f;  ///< not read: the impulse at firing sets the speed
    bool isRotate = false;  ///< spins 10 degrees per frame

    void update() override;
    void onLeaveView() override;
    void onTriggerEnter(engine::Collider& other) override;
};
