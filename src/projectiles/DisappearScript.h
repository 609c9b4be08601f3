#pragma once
/// Removes its object a fixed time after it appeared.

#include "engine/Behaviour.h"

class DisappearScript : public engine::Behaviour {
public:
    float time = 1.0f;  ///< seconds the object lives

    void start() override;
};
