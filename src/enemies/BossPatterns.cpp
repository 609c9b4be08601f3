/*
 * Turns a pattern's settings and volley number into directions, and sends pooled bullets along
 * them through Fire, the single place where bullets are taken and launched. No state is kept here:
 * the caller counts the volleys and owns `flagLaserOK`. A pool with nothing to give costs only
 * that bullet, and the rest of the volley goes on.
 */
#include "src/enemies/BossPatterns.h"

#include <cmath>
#include <numbers>

#include "engine/GameObject.h"
#include "engine/SameMath.h"
#include "engine/Random.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/Launch.h"

namespace boss_patterns {

int StageIndex(const GameManager* manager) {
    if (manager) return manager->stage;
    return GameManager::instance ? GameManager::instance->stage : 0;
}

int PickPattern(engine::Random& random, int stage, bool& flagLaserOK, int lastPattern) {
    if (stage < kFirstBeamStage) return random.range(0, 3);
    // The range includes both ends: with the boss's `lastPattern` of 5, this can draw the beams 4
    // and 5.
    if (flagLaserOK) return random.range(0, lastPattern);
    flagLaserOK = true;  // a fight never opens with a beam
    return random.range(0, 3);
}

int VolleyCount(const std::vector<int>& maxPatternCount, int pattern) {
    const auto i = static_cast<std::size_t>(pattern);
    return pattern >= 0 && i < maxPatternCount.size() && maxPatternCount[i] > 0 ? maxPatternCount[i] : 1;
}

engine::GameObject* Fire(ObjectManager* pools, const char* kind, engine::Vec3 at, engine::Vec2 impulse,
                         bool resetRotation) {
    if (!pools) return nullptr;
    engine::GameObject* bullet = pools->MakeObj(kind);
    if (!bullet) return nullptr;
    bullet->transform().setPosition(at);
    if (resetRotation) bullet->transform().setRotation(0.0f);
    LaunchFromRest(*bullet, impulse);
    return bullet;
}

void FireFan(ObjectManager* pools, engine::Vec3 at, std::span<const engine::Vec2> directions, float magnitude) {
    for (const engine::Vec2 d : directions) Fire(pools, "BossBulletA", at, Along(d, magnitude), true);
}

void FireSpray(ObjectManager* pools, engine::Random& random, engine::Vec3 at, const engine::GameObject* target,
               float magnitude) {
    const engine::Vec2 aim = target ? target->transform().position().xy() : at.xy() + engine::Vec2{-10, 0};
    const engine::Vec2 toTarget = aim - at.xy();
    for (int i = 0; i < 10; ++i) {
        const float r1 = random.range(0.0f, 2.0f);
        const float r2 = random.range(-3.0f, 3.0f);
        // Scatter is added before scaling to `magnitude`, so it turns the shot without changing
        // its strength, and more so up close: 3 units sideways is about 17 degrees at distance 10
        // but 45 at distance 3.
        Fire(pools, "BossBulletB", at, Along(toTarget + engine::Vec2{r1, r2}, magnitude), false);
    }
}

engine::Vec2 ArcDirection(int volley, int volleys) {
    // A pattern of no volleys still fires one: count it as one rather than divide by zero.
    const int n = volleys > 0 ? volleys : 1;
    constexpr float kFivePi = 15.707964f;
    // For 10 volleys, volley 0 gives (-1, 0), 1 gives (-1, 1), 2 is level again and 3 gives (-1,
    // -1), so the arc swings at most 45 degrees either way.
    return {-1.0f, engine::same::sin(static_cast<float>(volley) * kFivePi / static_cast<float>(n))};
}

void FireArc(ObjectManager* pools, engine::Vec3 at, int volley, int volleys, float magnitude) {
    const engine::Vec2 impulse = Along(ArcDirection(volley, volleys), magnitude);
    for (int i = 0; i < 5; ++i) Fire(pools, "BossBulletB", at, impulse, true);
}

void FireRing(ObjectManager* pools, engine::Vec3 at, int count, float magnitude) {
    for (int i = 0; i < count; ++i) {
        const float theta = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        engine::GameObject* bullet =
            Fire(pools, "BossBulletB", at, engine::Vec2{engine::same::cos(theta), engine::same::sin(theta)} * magnitude,
                 true);
        // rotate() adds to the present angle, so it needs the reset made by Fire; in a ring of 30,
        // bullet 1 ends at 12 degrees.
        if (bullet) bullet->transform().rotate(360.0f * static_cast<float>(i) / static_cast<float>(count));
    }
}

}  // namespace boss_patterns
