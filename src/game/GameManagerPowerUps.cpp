// Power-up timers (rocket, blue and red beams, shield) and the life and bomb icons.

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Show.h"

namespace {

// Icons are hidden by alpha alone. All are first made transparent, then the first `n` opaque, so a
// falling count leaves no stale icon: with 3 icons and n = 2, the last one stays clear.
void showIcons(const std::vector<engine::Image*>& icons, int n) {
    for (engine::Image* icon : icons)
        if (icon) icon->color = {1, 1, 1, 0};
    // The clamp keeps the index inside the list: with 3 icons, 5 gives 3 and -1 gives 0.
    const int shown = std::clamp(n, 0, static_cast<int>(icons.size()));
    for (int i = 0; i < shown; ++i)
        if (icons[static_cast<std::size_t>(i)]) icons[static_cast<std::size_t>(i)]->color = {1, 1, 1, 1};
}

}  // namespace

// --- power-ups ------------------------------------------------------------------------

void GameManager::LoadItemMaxTime() {
    // Without a GlobalData instance the short duration applies.
    const float d = GlobalData::instance && GlobalData::instance->flagRewardItems ? 40.0f : 20.0f;
    maxLaserBlueTime = d;
    maxLaserRedTime = d;
    maxShieldTime = d;
}

// Rocket, blue beam and red beam exclude each other: starting one clears the flags of the other
// two and hides their beams. Starting the same one again restarts its full duration.
void GameManager::InitRocketTime() {
    rocketTime = 0;
    flagRocketTime = true;
    flagLaserBlueTime = false;
    show(laserBlue, false);
    flagLaserRedTime = false;
    show(laserRed, false);
}

void GameManager::InitLaserBlueTime() {
    laserBlueTime = 0;
    flagLaserBlueTime = true;
    show(laserBlue, true);
    flagRocketTime = false;
    flagLaserRedTime = false;
    show(laserRed, false);
}

void GameManager::InitLaserRedTime() {
    laserRedTime = 0;
    laserRedDelay = 0;
    flagLaserRedTime = true;
    show(laserRed, true);
    // The pulse begins in its shown half, to match the beam just switched on.
    toggleDelay = true;
    flagLaserBlueTime = false;
    show(laserBlue, false);
    flagRocketTime = false;
}

// The shield leaves the weapon flags alone, so it can run alongside any of them.
void GameManager::InitShieldTime() {
    shieldTime = 0;
    flagShieldTime = true;
    show(shield, true);
}

void GameManager::CheckRocketTime() {
    // Time is added without testing `flagRocketTime`, so call this only while the flag is set; the
    // other three checks work the same way.
    rocketTime += world().time().deltaTime();
    if (rocketTime >= maxRocketTime) {
        rocketTime = 0;
        flagRocketTime = false;
    }
}

void GameManager::CheckLaserBlueTime() {
    laserBlueTime += world().time().deltaTime();
    // The limit is read on each call, so a changed duration also applies to a beam already
    // running. At a limit of 20, 19.99 s plus a 0.02 s frame ends it.
    if (laserBlueTime >= maxLaserBlueTime) {
        laserBlueTime = 0;
        flagLaserBlueTime = false;
        show(laserBlue, false);
    }
}

void GameManager::CheckLaserRedTime() {
    laserRedTime += world().time().deltaTime();
    if (laserRedTime >= maxLaserRedTime) {
        laserRedTime = 0;
        flagLaserRedTime = false;
        show(laserRed, false);
        toggleDelay = false;
    }
}

void GameManager::CheckShieldTime() {
    shieldTime += world().time().deltaTime();
    if (shieldTime >= maxShieldTime) {
        shieldTime = 0;
        flagShieldTime = false;
        show(shield, false);
    }
}

// The elapsed beam times stay as they are, since the Init methods zero them at the next start. A
// running rocket power-up is not touched.
void GameManager::LaserAttackStop() {
    flagLaserBlueTime = false;
    show(laserBlue, false);
    flagLaserRedTime = false;
    show(laserRed, false);
}

void GameManager::disableShield() {
    shieldTime = 0;
    flagShieldTime = false;
    show(shield, false);
}

void GameManager::UpdateLifeIcon(int life) { showIcons(lifeImage, life); }

void GameManager::UpdateBoomIcon(int boomCount) {
    showIcons(boomImage, boomCount);
    BoomButtonControl(boomCount);
}

void GameManager::BoomButtonControl(int Count) { show(boomButtonSet, Count != 0); }

void GameManager::BoomTriggerButton() {
    if (PlayerScript* s = ship()) s->BoomButton();
}
