#pragma once
/// The space station's core: on screen it turns against the station's spin; it takes no damage.

#include "engine/Behaviour.h"

class center : public engine::Behaviour {
public:
    int type = 0;  ///< not read by the game
    int hp = 1000;  ///< not read by the game: bullets that reach the core are only used up
    float speed = 1.0f;  ///< units per second; read by the spawner
    float coin = 1000.0f;  ///< not read by the game

    void onEnable() override;
    void update() override;
};
