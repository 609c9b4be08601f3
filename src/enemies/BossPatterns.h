#pragma once
/// The bullet patterns that the ship bosses and the station share: fans, aimed sprays, the
/// waving arc and rings, each fired from pooled bullets with one impulse per bullet.

#include <span>
#include <vector>

#include "engine/Math.h"

namespace engine {
class GameObject;
class Random;
}  // namespace engine

class GameManager;
class ObjectManager;

namespace boss_patterns {

/// From this stage index on the bosses use their beams and bob faster.
inline constexpr int kFirstBeamStage = 10;

/// The stage index of `manager`, or of the live controller when the boss has none.
int StageIndex(const GameManager* manager);

/// The next pattern of an attack cycle: a bullet pattern (0..3) below `kFirstBeamStage`;
/// from there on any pattern up to `lastPattern` (the beams come after the bullet patterns),
/// except the fight's first pick, which is a bullet pattern and sets `flagLaserOK`.
int PickPattern(engine::Random& random, int stage, bool& flagLaserOK, int lastPattern);

/// Volleys of bullet pattern `pattern`: its entry of `maxPatternCount`, and at least one
/// (a missing or non-positive entry plays the pattern once).
int VolleyCount(const std::vector<int>& maxPatternCount, int pattern);

/// Takes a `kind` bullet from the pools, places it `at`, optionally turns it back to no
/// rotation, and sends it off with `impulse`. Nothing happens when the pool is exhausted.
engine::GameObject* Fire(ObjectManager* pools, const char* kind, engine::Vec3 at, engine::Vec2 impulse,
                         bool resetRotation);

/// One "BossBulletA" per direction, each with `magnitude` along it, rotation reset.
void FireFan(ObjectManager* pools, engine::Vec3 at, std::span<const engine::Vec2> directions, float magnitude);

/// Ten "BossBulletB" aimed at `target` (straight ahead without one) with a scatter of 0..2
/// along x and -3..3 along y drawn per bullet; the rotation is kept.
void FireSpray(ObjectManager* pools, engine::Random& random, engine::Vec3 at, const engine::GameObject* target,
               float magnitude);

/// The direction of volley `volley` of `volleys` of the waving arc: (-1, sin(volley x 5pi /
/// volleys)), two and a half sine periods over the pattern.
engine::Vec2 ArcDirection(int volley, int volleys);
/// Five coincident "BossBulletB" along the arc's direction for this volley, rotation reset.
void FireArc(ObjectManager* pools, engine::Vec3 at, int volley, int volleys, float magnitude);

/// Bullets in ring `volley`: `even` for even volleys, `odd` for odd ones, so that successive
/// rings do not line up.
inline int RingSize(int volley, int even, int odd) { return volley % 2 == 0 ? even : odd; }
/// A ring of `count` "BossBulletB" spread evenly from angle 0, each turned to face its way.
void FireRing(ObjectManager* pools, engine::Vec3 at, int count, float magnitude);

}  // namespace boss_patterns
