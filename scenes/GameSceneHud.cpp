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

namespace scenes::game {

using engine::GameObject;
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

void addIcons(World& w, GameObject& canvas, GameManager& gm) {
    for (int i = 0; i < 3; ++i) {
        const float x = 24.0f + 56.0f * static_cast<float>(i);
        const std::string life = "LifeIcon" + std::to_string(i);
        const std::string bomb = "BoomIcon" + std::to_string(i);
        gm.lifeImage.push_back(&kit::image(w, life.c_str(), canvas, kTopLeft, {x, -72}, {48, 48}, "icon_life"));
        gm.boomImage.push_back(&kit::image(w, bomb.c_str(), canvas, kTopLeft, {x, -126}, {48, 48}, "icon_bomb"));
    }
}

/// The shield's seconds under the health bar, with the shield's item as their icon; the
/// shield shows them while it is on.
engine::Text& addShieldSeconds(World& w, GameObject& canvas) {
    engine::Text& seconds =
        kit::label(w, "ShieldSeconds", canvas, kTopLeft, {76, -218}, {120, 44}, "", 34, engine::Text::Align::Left);
    kit::image(w, "ShieldIcon", seconds.gameObject(), {0, 0.5f}, {-52, 0}, {44, 44}, "item_shield");
    seconds.gameObject().setActive(false);
    return seconds;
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
    using Align = engine::Text::Align;
    gm.scoreText = &kit::label(w, "ScoreText", canvas, kTopLeft, {24, -14}, {420, 52}, "", 40, Align::Left);
    gm.stageText = &kit::label(w, "StageText", canvas, kTopRight, {-24, -14}, {360, 52}, "", 40, Align::Right);
    addIcons(w, canvas, gm);
    parts.hullBack = &kit::image(w, "HealthBar", canvas, kTopLeft, {24, -184}, {200, 22}, "player_hpbar_back");
    parts.hullFill = &kit::image(w, "HealthBarFill", canvas, kTopLeft, {24, -184}, {200, 22}, "player_hpbar_fill");
    parts.shieldSeconds = &addShieldSeconds(w, canvas);
    engine::Button& bomb = kit::button(w, "BoomButton", canvas, {1, 0}, {-40, 40}, {150, 150}, "button_bomb",
                                       "BoomTriggerButton", [&gm] { gm.BoomTriggerButton(); });
    bomb.focusable = false;  // Space and the pad's A are its keys
    // The corner where a right thumb starts to steer: a tap bombs, a drag from it steers.
    bomb.pressOnRelease = true;
    gm.boomButtonSet = &bomb.gameObject();
    addBannerAndFade(w, canvas, gm);
}

}  // namespace scenes::game
