#pragma once
/// The alpha colour cycle: a sprite's transparency moving back and forth between two bounds.
/// Each owner nests its own `PingPong` (with its own defaults) derived from this.

#include "engine/Math.h"

struct ColourCycle {
    float speed = 1.0f;  ///< alpha change per second; its sign is the current direction
    float min = 0.0f;  ///< lowest alpha
    float max = 1.0f;  ///< highest alpha

    /// `color` with its alpha moved by speed × dt (when `update`), kept inside [min, max];
    /// at the bound reached the direction turns back into the range.
    engine::Color Step(engine::Color color, bool update, float dt) {
        float a = color.a;
        if (update) a += speed * dt;
        if (a < min) {
            speed = speed < 0 ? -speed : speed;
            a = min;
        }
        if (a > max) {
            speed = speed > 0 ? -speed : speed;
            a = max;
        }
        color.a = a;
        return color;
    }
};
