/*
 * Applies a player's display and control choices to the running scene. Creation reads the store
 * into the fields and applies them; a later change updates one field, its stored key and the scene
 * in one go, and closing the options page flushes the store. An option is known by its index,
 * which has to mean the same in the key table, the field lookup and the toggle lists.
 */
#include "src/shared/Options.h"

#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "src/shared/Show.h"

Options* Options::instance = nullptr;

void Options::onCreate() {
    instance = this;
    // Taken before Apply can overwrite it: this is the alpha that comes back when gentle flashes
    // are switched off.
    if (bombFlash) flashAlpha_ = bombFlash->color.a;
    Load(world().prefs());
    Apply();
}

void Options::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool* Options::field(int index) {
    bool* fields[kCount] = {&reduceFlash, &screenShake, &leftHanded, &highContrast, &largeText};
    return index >= 0 && index < kCount ? fields[index] : nullptr;
}

bool Options::Get(int index) const {
    switch (index) {
    case 0: return reduceFlash;
    case 1: return screenShake;
    case 2: return leftHanded;
    case 3: return highContrast;
    case 4: return largeText;
    default: return false;
    }
}

void Options::Load(const engine::Prefs& prefs) {
    for (int i = 0; i < kCount; ++i) {
        // Anything but 0 or 1 (a hand-edited store) keeps the default.
        const std::int32_t v = prefs.getInt(kKeys[i].key, kKeys[i].fallback ? 1 : 0);
        *field(i) = v == 0 || v == 1 ? v == 1 : kKeys[i].fallback;
    }
}

void Options::Set(int index, bool on) {
    // An index out of range gives null and stops below, before it can reach kKeys.
    bool* f = field(index);
    if (!f) return;
    *f = on;
    world().prefs().setInt(kKeys[index].key, on ? 1 : 0);
    Apply();
}

// Sets a value for on and off alike, so calling it again after a change also undoes what an
// earlier call did.
void Options::Apply() {
    if (auto* ui = world().module<engine::UiSystem>()) ui->setTextScale(largeText ? kLargeText : 1.0f);
    if (auto* rm = world().module<engine::RenderModule>()) rm->setHighContrast(highContrast);
    if (bombFlash) bombFlash->color.a = reduceFlash ? kGentleFlash : flashAlpha_;
    MirrorHud(leftHanded);
}

namespace {

/// `o` and everything under it the other way round, left for right.
void mirror(engine::GameObject& o) {
    // An element 20 in from the right edge (anchor 1, offset -20) ends 20 in from the left (anchor
    // 0, offset 20).
    if (auto* r = o.getComponent<engine::UiRect>()) {
        r->anchor.x = 1.0f - r->anchor.x;
        r->pivot.x = 1.0f - r->pivot.x;
        r->anchoredPosition.x = -r->anchoredPosition.x;
    }
    if (auto* t = o.getComponent<engine::Text>()) {
        if (t->align == engine::Text::Align::Left) t->align = engine::Text::Align::Right;
        else if (t->align == engine::Text::Align::Right) t->align = engine::Text::Align::Left;
    }
    for (engine::GameObject* c : o.children()) mirror(*c);
}

}  // namespace

void Options::MirrorHud(bool left) {
    // Mirroring is its own inverse, so a second pass for the same side would put the HUD back.
    if (!hud || left == mirrored_) return;
    mirrored_ = left;
    // What sits in a corner or at a side changes sides; what is centred (the menu, the banner,
    // the fade) stays as it is.
    for (engine::GameObject* c : hud->children()) {
        // Only top-level elements are tested; one that moves takes its whole subtree along,
        // centred parts included.
        auto* r = c->getComponent<engine::UiRect>();
        if (r && !r->stretch && r->anchor.x != 0.5f) mirror(*c);
    }
}

void Options::OptionsOpen() {
    for (int i = 0; i < kCount; ++i) {
        const bool on = Get(i);
        auto set = [](std::vector<engine::GameObject*>& list, int at, bool value) {
            // A list shorter than kCount, or a null entry, just leaves that toggle alone.
            engine::GameObject* o = at < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(at)] : nullptr;
            if (auto* t = o ? o->getComponent<engine::Toggle>() : nullptr) t->setIsOn(value);
        };
        set(toggleOn, i, on);
        set(toggleOff, i, !on);
    }
    show(settingsPage, false);
    show(optionsPage, true);
}

void Options::OptionsClose() {
    world().prefs().flush();
    show(optionsPage, false);
    show(settingsPage, true);
}
