// UiCheck: a small scene to look at the UI and drive it from input scripts: a HUD in the
// corners, a gauge, a banner, a bomb button and a pause menu with a settings pair.

#include <functional>

#include <fmt/format.h>

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "scenes/SceneKit.h"

namespace {

using namespace engine;
namespace kit = scenes::kit;

/// Counts the seconds on the HUD, drains the gauge, and logs every control it is told of.
class UiCheckHud : public Behaviour {
public:
    Text* scoreText = nullptr;
    Image* gauge = nullptr;
    GameObject* menuSet = nullptr;
    int bombs = 3;
    Image* bombIcons[3] = {};

    void update() override {
        elapsed_ += world().time().deltaTime();
        const int whole = static_cast<int>(elapsed_);
        if (whole != shown_) {
            shown_ = whole;
            scoreText->setText(fmt::format("{}", whole * 1000));
        }
        gauge->setFillAmount(1.0f - elapsed_ / 10.0f);
    }
    void action(const char* what) { world().log(fmt::format("UiCheck: {}", what)); }
    void bomb() {
        action("BoomTriggerButton");
        if (bombs > 0) --bombs;
        for (int i = 0; i < 3; ++i) bombIcons[i]->color.a = i < bombs ? 1.0f : 0.0f;
    }
    void menu(bool open) {
        menuSet->setActive(open);
        world().setTimeScale(open ? 0.0f : 1.0f);
    }

private:
    float elapsed_ = 0.0f;
    int shown_ = -1;
};

/// A captioned button of the check, its face tinted `c`.
Button& button(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* face,
               const char* op, std::function<void()> action, const char* caption, Color c) {
    Button& b = kit::button(w, name, parent, at, pos, size, face, op, std::move(action));
    b.gameObject().getComponent<Image>()->color = c;
    kit::caption(w, b, caption, 28).bold = false;
    return b;
}

/// One of the settings pair: a tap logs its operation.
Toggle& toggle(World& w, const char* name, GameObject& parent, Vec2 pos, const char* op, ToggleGroup& group,
               UiCheckHud& hud) {
    Toggle& t = kit::toggle(w, name, parent, {0.5f, 0.5f}, pos, {160, 60}, op, [&hud, op](bool) { hud.action(op); });
    t.setGroup(&group);
    return t;
}

}  // namespace

namespace scenes {

void buildUiCheck(engine::World& w) {
    // Sprites underneath, to see the UI drawn over them.
    kit::mainCamera(w, {0.02f, 0.02f, 0.08f, 1});
    kit::sprite(w, "Player", "player", 0, {-4, 0, 0});

    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    UiCheckHud& hud = canvas.addComponent<UiCheckHud>();

    Text& score = kit::label(w, "scoreText", canvas, {0, 1}, {20, -20}, {400, 60}, "0", 36, Text::Align::Left);
    kit::label(w, "stageText", canvas, {1, 1}, {-20, -20}, {400, 60}, "STAGE 1", 36, Text::Align::Right);
    hud.scoreText = &score;

    Image& gauge = kit::element(w, "Gauge", canvas, {0, 1}, {20, -90}, {300, 20}).addComponent<Image>();
    gauge.color = {0.2f, 0.6f, 1, 1};
    hud.gauge = &gauge;
    for (int i = 0; i < 3; ++i) {
        Image& icon = kit::image(w, "boomImage", canvas, {0, 0}, {20.0f + 60 * i, 20}, {50, 50}, "icon_bomb");
        hud.bombIcons[i] = &icon;
    }
    button(w, "BoomButton", canvas, {1, 0}, {-20, 20}, {140, 140}, "button_bomb", "BoomTriggerButton",
           [&hud] { hud.bomb(); }, "", {1, 1, 1, 0.9f});
    button(w, "PauseButton", canvas, {0.5f, 1}, {0, -20}, {80, 80}, "button_pause", "MenuActive",
           [&hud] { hud.menu(!hud.menuSet->activeSelf()); }, "", {1, 1, 1, 0.9f});

    // The stage banner fades in, holds, and fades out, driven by an animator on its alpha.
    Text& banner = kit::label(w, "StageAnim", canvas, {0.5f, 0.5f}, {0, 60}, {800, 300}, "STAGE 1\nSTART", 96);
    banner.color = {1, 0.9f, 0.3f, 0};
    Animator& fade = banner.gameObject().addComponent<Animator>();
    fade.addClip({"On", {{0, 0.0f, 1.5f, {}}, {0.4f, 1.0f, 1.0f, {}}, {2.0f, 1.0f, {}, {}}, {2.5f, 0.0f, {}, {}}}});
    fade.setTrigger("On");

    // The pause menu: a backdrop that swallows touches, a continue button, a settings pair.
    GameObject& menu = kit::element(w, "menuSet", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    menu.getComponent<UiRect>()->stretch = true;
    menu.addComponent<Image>().color = {0, 0, 0, 0.6f};
    kit::image(w, "Panel", menu, {0.5f, 0.5f}, {0, -20}, {460, 320}, "panel");
    hud.menuSet = &menu;
    button(w, "ContinueButton", menu, {0.5f, 0.5f}, {0, -120}, {300, 70}, "button", "GameContinue",
           [&hud] {
               hud.action("GameContinue");
               hud.menu(false);
           },
           "CONTINUE", {0.2f, 0.5f, 0.3f, 1});
    ToggleGroup& bgm = menu.addComponent<ToggleGroup>();
    kit::label(w, "MusicLabel", menu, {0.5f, 0.5f}, {0, 100}, {300, 50}, "MUSIC", 32);
    toggle(w, "ToggleBGMOn", menu, {-90, 40}, "DoBGMOn", bgm, hud).setIsOn(true);
    toggle(w, "ToggleBGMOff", menu, {90, 40}, "DoBGMOff", bgm, hud).setIsOn(false);
    menu.setActive(false);
}

}  // namespace scenes
