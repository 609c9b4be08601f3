/*
 * Polls the time scale and the menu every frame, and touches the sprite, title and hints only when
 * the state differs from the one last applied.
 */
#include "src/game/PauseControl.h"

#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// Applied without a comparison, so the widgets match the stored flags before `update` relies on
// them.
void PauseControl::start() { show(false, false); }

void PauseControl::update() {
    const bool frozen = world().time().timeScale() == 0.0f;
    const bool hinted = frozen && !(menu && menu->activeInHierarchy());
    if (frozen != frozen_ || hinted != hinted_) show(frozen, hinted);
    // A closed menu never counts, whichever page it was left on.
    const bool aside = menu && menu->activeInHierarchy() && mainPage && !mainPage->activeSelf();
    if (aside != aside_) {
        aside_ = aside;
        if (face) face->setEnabled(!aside);
        if (control) control->setEnabled(!aside);
    }
}

void PauseControl::show(bool frozen, bool hinted) {
    frozen_ = frozen;
    hinted_ = hinted;
    if (face) face->setSprite(frozen ? frozenFace : runningFace);
    if (hint) hint->setActive(hinted);
    if (title) title->setText(frozen ? frozenTitle : runningTitle);
    if (runsOnHint) runsOnHint->setActive(!frozen);
}
