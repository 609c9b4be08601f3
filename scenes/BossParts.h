#pragma once
// Parts the enemies carry as children: their beams, and the health bar hung over a boss or
// the station.

#include "engine/Math.h"

namespace engine {
class GameObject;
class SpriteFill;
}  // namespace engine

namespace scenes {

/// A pulsing, humming ray tagged "Laser" (it empties the ship's hull), `length` × `width`
/// world units growing from `pivot` of its sprite, turned by `rotation` degrees in
/// `parent`'s space, drawn `order`, inactive. `sweeps`: it sweeps a fan when switched on.
engine::GameObject& enemyBeam(engine::GameObject& parent, const char* name, const char* sprite, float length,
                              float width, engine::Vec2 pivot, float rotation, bool sweeps, int order);

struct HealthBarParts {
    engine::GameObject* bar = nullptr;  ///< hidden until the owner is first damaged
    engine::SpriteFill* fill = nullptr;
};

/// A health bar of `size` world units: a frame and a fill that shrinks to the left, centred
/// at `at` from `owner`'s middle and drawn above the owner, its bullets and beams, hidden.
/// The bar object itself sits on the owner's middle, so that turning it against the owner's
/// spin keeps the frame both level and in its place on screen.
HealthBarParts healthBar(engine::GameObject& owner, engine::Vec2 at, engine::Vec2 size);

}  // namespace scenes
