#include "src/game/HullWarning.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/Image.h"
#include "src/shared/SoundManager.h"

void HullWarning::update() {
    if (!fill) return;
    const float left = fill->fill();
    // An empty hull is a lost ship, not a warning; the respawn fills it again.
    const bool warn = left > 0.0f && left <= low;
    if (warn && !warning_) {
        SoundManager::Play("lowhull");
        clock_ = 0.0f;
    }
    warning_ = warn;
    if (!warn) {
        fill->color = {1, 1, 1, 1};
        return;
    }
    clock_ += world().time().deltaTime();
    const bool lit = std::fmod(clock_ * blinks, 1.0f) < 0.5f;
    fill->color = lit ? engine::Color{1.0f, 0.25f, 0.2f, 1} : engine::Color{1.0f, 0.85f, 0.8f, 0.55f};
}
