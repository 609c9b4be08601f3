/*
 * Turns the game manager's power-up timers into a packed row of slots, worked out afresh each
 * frame. Each visible slot takes the next free place, so the row closes up when one ends. Texts
 * and positions are written only when they differ from the remembered ones, while the bars are set
 * every frame.
 */
#include "src/game/PowerUpHud.h"

#include <cmath>

#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/shared/FormatN0.h"

void PowerUpHud::update() {
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    struct Timer {
        bool on;
        float elapsed, length;
    };
    const std::array<Timer, kKinds> timers{{
        {gm->flagRocketTime, gm->rocketTime, gm->maxRocketTime},
        {gm->flagLaserBlueTime, gm->laserBlueTime, gm->maxLaserBlueTime},
        {gm->flagLaserRedTime, gm->laserRedTime, gm->maxLaserRedTime},
        {gm->flagShieldTime, gm->shieldTime, gm->maxShieldTime},
    }};
    int place = 0;
    for (int k = 0; k < kKinds; ++k) {
        const Slot& s = slots[static_cast<std::size_t>(k)];
        const Timer& t = timers[static_cast<std::size_t>(k)];
        if (!s.root) continue;
        // The shield shows and hides its own seconds; the others are shown here.
        if (k != kShield && s.root->activeSelf() != t.on) s.root->setActive(t.on);
        // Forgetting the place makes the slot be positioned again when it returns; it takes no
        // place meanwhile, so later slots move up.
        if (!s.root->activeSelf()) {
            shownPlace_[static_cast<std::size_t>(k)] = -1;
            continue;
        }
        // The timers count up, so the time left is length minus elapsed, held at 0; a length of 0
        // gives an empty bar instead of a division by zero.
        const float left = t.length > 0.0f ? std::max(t.length - t.elapsed, 0.0f) : 0.0f;
        if (s.bar) s.bar->setFillAmount(t.length > 0.0f ? left / t.length : 0.0f);
        // Rounded up: 39.2 seconds left reads 40, and 0 appears only when no time is left.
        const int secs = static_cast<int>(std::ceil(left));
        // The shield counts its own seconds into its display.
        if (k != kShield && s.seconds && secs != shownSeconds_[static_cast<std::size_t>(k)]) {
            shownSeconds_[static_cast<std::size_t>(k)] = secs;
            s.seconds->setText(formatN0(secs));
        }
        if (shownPlace_[static_cast<std::size_t>(k)] != place) {
            shownPlace_[static_cast<std::size_t>(k)] = place;
            if (auto* r = s.root->getComponent<engine::UiRect>()) {
                const float x = first.x + kIconRoom + step * static_cast<float>(place);
                // A left-handed HUD is mirrored: the row then runs in from the right edge.
                r->anchoredPosition = {r->anchor.x > 0.5f ? -x : x, first.y};
            }
        }
        ++place;
    }
}
