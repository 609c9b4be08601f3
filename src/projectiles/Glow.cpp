#include "src/projectiles/Glow.h"

#include <array>

#include "engine/World.h"

namespace {
struct GlowStep {
    float after;  // seconds since activation that must be passed
    float scale;
};
// Grows to six times its size, holds, and shrinks back.
constexpr std::array<GlowStep, 8> kSteps{{
    {0.1f, 2},
    {0.2f, 3},
    {0.3f, 4},
    {0.4f, 6},
    {0.6f, 5},
    {0.7f, 4},
    {0.8f, 3},
    {0.9f, 1},
}};
}  // namespace

void Glow::onEnable() {
    transform().setLocalScale({1, 1, 1});
    shotDelay = 0.0f;
    glowStep = 0;
}

void Glow::update() {
    shotDelay += world().time().deltaTime();
    if (glowStep >= static_cast<std::int32_t>(kSteps.size())) return;
    const GlowStep& step = kSteps[static_cast<std::size_t>(glowStep)];
    if (shotDelay > step.after) {
        transform().setLocalScale({step.scale, step.scale, step.scale});
        ++glowStep;
    }
}
