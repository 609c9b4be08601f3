#include "src/game/MenuNotice.h"

#include "engine/World.h"
#include "engine/ui/Text.h"

MenuNotice* MenuNotice::instance = nullptr;

void MenuNotice::onCreate() { instance = this; }

void MenuNotice::onDestroy() {
    if (instance == this) instance = nullptr;
}

void MenuNotice::update() {
    if (left_ <= 0.0f) return;
    // The player's time: a save may leave the game frozen, and the line must still go.
    left_ -= world().time().unscaledDeltaTime();
    if (left_ <= 0.0f && text) text->gameObject().setActive(false);
}

void MenuNotice::Show(const char* line) {
    if (!text) return;
    text->setText(line);
    text->gameObject().setActive(true);
    left_ = seconds;
}

void MenuNotice::Say(const char* line) {
    if (instance) instance->Show(line);
}
