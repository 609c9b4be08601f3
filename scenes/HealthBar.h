#pragma once
// The health bar hung over a boss or the station: a frame and a fill that shrinks to the left.

#include "engine/Math.h"

namespace engine {
class GameObject;
class SpriteFill;
}  // namespace engine

namespace scenes {

struct HealthBarParts {
    engine::GameObject* bar = nullptr;  ///< the frame; hidden until the owner is first damaged
    engine::SpriteFill* fill = nullptr;
};

/// A bar of `size` world units centred at `at` in `owner`'s space, drawn above the owner,
/// its bullets and beams, hidden.
HealthBarParts healthBar(engine::GameObject& owner, engine::Vec2 at, engine::Vec2 size);

}  // namespace scenes
