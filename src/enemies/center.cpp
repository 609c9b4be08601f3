/*
 * Turns its object by -30 degrees per second, whatever the frame rate.
 */
#include "src/enemies/center.h"

#include "engine/World.h"

void center::onEnable() {
    hp = 1000;
    speed = 1;
    coin = 1000;
}

void center::update() { transform().rotate(-30.0f * world().time().deltaTime()); }
