// The game's head-up display: score and stage in the top corners, life and bomb icons and the
// ship's health bar under the score, the bomb button, the stage banner and the fade.

#include <string>

#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameSceneSections.h"
#include "scenes/SceneKit.h"
#include "src/game/GameManager.h"
#include "src/game/HullWarning.h"
#include "src/game/PowerUpHud.h"

namespace scenes::game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

using kit::kCentre;
using kit::kTopLeft;
using kit::kTopRight;

/// The banner shows for 2.5 s: a quick fade in, a hold, a fade out.
engine::AnimClip bannerClip() {
    return {"On", {{0.0f, 0.0f, 1.4f, {}}, {0.3f, 1.0f, 1.0f, {}}, {2.3f, 1.0f, 1.0f, {}}, {2.8f, 0.0f, 1.0f, {}}}};
}

engine::AnimClip fadeClip(const char* trigger, float from, float to) {
    return {trigger, {{0.0f, from, {}, {}}, {1.0f, to, {}, {}}}};
}

/// A dark backing under the top-left corner, so the score, icons and bars stay readable when
/// the ship or the scenery passes beneath them.
void addBacking(World& w, GameObject& canvas) {
    engine::Image& back = kit::image(w, "HudBacking", canvas, kTopLeft, {10, -6}, {300, 198}, "panel");
    back.color = {0.0f, 0.02f, 0.08f, 0.5f};
    back.raycastTarget = false;
}

/// Life icons (an outlined ship, smaller than the ship itself) and bomb icons.
void addIcons(World& w, GameObject& canvas, GameManager& gm) {
    for (int i = 0; i < 3; ++i) {
        const float x = 24.0f + 46.0f * static_cast<float>(i);
        const std::string life = "LifeIcon" + std::to_string(i);
        const std::string bomb = "BoomIcon" + std::to_string(i);
        gm.lifeImage.push_back(&kit::image(w, life.c_str(), canvas, kTopLeft, {x, -70}, {38, 38}, "icon_life"));
        gm.boomImage.push_back(&kit::image(w, bomb.c_str(), canvas, kTopLeft, {x, -114}, {38, 38}, "icon_bomb"));
    }
}

/// One running power-up's slot of the row: its seconds, with its item's icon and its
/// shrinking bar to their left, under the seconds' object, which shows and hides the slot.
PowerUpHud::Slot powerUpSlot(World& w, GameObject& canvas, const char* name, const char* item, Vec2 at) {
    engine::Text& seconds = kit::label(w, name, canvas, kTopLeft, {at.x + PowerUpHud::kIconRoom, at.y},
                                       {PowerUpHud::kSecondsWidth, 40}, "", 30, engine::Text::Align::Left);
    GameObject& slot = seconds.gameObject();
    kit::image(w, "Icon", slot, kTopLeft, {-PowerUpHud::kIconRoom, 0}, {38, 38}, item).raycastTarget = false;
    engine::Image& bar = kit::image(w, "Left", slot, kTopLeft, {-PowerUpHud::kIconRoom, -42}, {96, 5}, "white");
    bar.color = {0.55f, 1.0f, 0.8f, 1};
    bar.raycastTarget = false;
    slot.setActive(false);
    return {&slot, &bar, &seconds};
}

/// The running power-ups under the hull bar; the shield's slot is the shield's own seconds
/// display ("ShieldSeconds"), which the shield shows and hides.
engine::Text& addPowerUps(World& w, GameObject& canvas) {
    auto& hud = w.createObject("PowerUpHud").addComponent<PowerUpHud>();
    const Vec2 at = hud.first;
    hud.slots[PowerUpHud::kRocket] = powerUpSlot(w, canvas, "RocketTime", "item_power", at);
    hud.slots[PowerUpHud::kBlueBeam] = powerUpSlot(w, canvas, "BlueBeamTime", "item_bluelaser", at);
    hud.slots[PowerUpHud::kRedBeam] = powerUpSlot(w, canvas, "RedBeamTime", "item_redlaser", at);
    hud.slots[PowerUpHud::kShield] = powerUpSlot(w, canvas, "ShieldSeconds", "item_shield", at);
    return *hud.slots[PowerUpHud::kShield].seconds;
}

void addBannerAndFade(World& w, GameObject& canvas, GameManager& gm) {
    engine::Image& fade = kit::image(w, "Fade", canvas, kCentre, {0, 0}, {0, 0}, "white");
    fade.gameObject().getComponent<engine::UiRect>()->stretch = true;
    fade.color = {0, 0, 0, 1};
    fade.raycastTarget = false;
    auto& fadeAnim = fade.gameObject().addComponent<engine::Animator>();
    fadeAnim.addClip(fadeClip("In", 1, 0));
    fadeAnim.addClip(fadeClip("Out", 0, 1));
    gm.fadeAnim = &fadeAnim;

    // Made after the fade, so it is drawn over it: the CLEAR banner shows on the faded screen.
    engine::Text& banner = kit::label(w, "StageBanner", canvas, kCentre, {0, 40}, {900, 220}, "", 72);
    auto& bannerAnim = banner.gameObject().addComponent<engine::Animator>();
    bannerAnim.addClip(bannerClip());
    gm.stageAnim = &bannerAnim;
}

}  // namespace

void addHud(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    parts.canvas = &canvas;
    addBacking(w, canvas);
    using Align = engine::Text::Align;
    gm.scoreText = &kit::label(w, "ScoreText", canvas, kTopLeft, {24, -14}, {420, 52}, "", 40, Align::Left);
    gm.stageText = &kit::label(w, "StageText", canvas, kTopRight, {-24, -14}, {360, 52}, "", 40, Align::Right);
    addIcons(w, canvas, gm);
    // The hull: its icon, then the bar, which blinks and warns once it is low.
    kit::image(w, "HullIcon", canvas, kTopLeft, {22, -158}, {30, 30}, "icon_hull").raycastTarget = false;
    parts.hullBack = &kit::image(w, "HealthBar", canvas, kTopLeft, {58, -162}, {200, 22}, "player_hpbar_back");
    parts.hullFill = &kit::image(w, "HealthBarFill", canvas, kTopLeft, {58, -162}, {200, 22}, "player_hpbar_fill");
    parts.hullFill->gameObject().addComponent<HullWarning>().fill = parts.hullFill;
    parts.shieldSeconds = &addPowerUps(w, canvas);
    engine::Button& bomb = kit::button(w, "BoomButton", canvas, {1, 0}, {-40, 40}, {150, 150}, "button_bomb",
                                       "BoomTriggerButton", [&gm] { gm.BoomTriggerButton(); });
    bomb.focusable = false;  // Space and the pad's A are its keys
    // The corner where a right thumb starts to steer: a tap bombs, a drag from it steers.
    bomb.pressOnRelease = true;
    gm.boomButtonSet = &bomb.gameObject();
    addBannerAndFade(w, canvas, gm);
}

}  // namespace scenes::game
