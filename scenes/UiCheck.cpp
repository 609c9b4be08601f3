// UiCheck: a small scene to look at the UI and drive it from input scripts: a HUD in the
// corners, a gauge, a banner, a bomb button and a pause menu with a settings pair.

#include <fmt/format.h>

#include "engine/SceneRegistry.h"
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

namespace {

using namespace engine;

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

GameObject& element(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size) {
    GameObject& o = w.createObject(name, &parent);
    o.addComponent<UiRect>().place(at, pos, size);
    return o;
}

Text& label(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* s,
            int fontSize = 36) {
    Text& t = element(w, name, parent, at, pos, size).addComponent<Text>();
    t.fontSize = fontSize;
    t.setText(s);
    return t;
}

Button& button(World& w, const char* name, GameObject& parent, Vec2 at, Vec2 pos, Vec2 size, const char* op,
               const char* caption, Color c, const char* sprite = "button") {
    GameObject& o = element(w, name, parent, at, pos, size);
    Image& face = o.addComponent<Image>();
    face.setSprite(sprite);
    face.color = c;
    Button& b = o.addComponent<Button>();
    b.operation = op;
    label(w, "Label", o, {0.5f, 0.5f}, {0, 0}, size, caption, 28).bold = false;
    return b;
}

Toggle& toggle(World& w, const char* name, GameObject& parent, Vec2 pos, const char* op, ToggleGroup& group,
               UiCheckHud& hud) {
    GameObject& o = element(w, name, parent, {0.5f, 0.5f}, pos, {160, 60});
    o.addComponent<Image>().setSprite("toggle_off");
    GameObject& mark = element(w, "Checkmark", o, {0.5f, 0.5f}, {0, 0}, {160, 60});
    Image& check = mark.addComponent<Image>();
    check.setSprite("toggle_on");
    Toggle& t = o.addComponent<Toggle>();
    t.operation = op;
    t.graphic = &check;
    t.onValueChanged = [&hud, op](bool) { hud.action(op); };
    t.setGroup(&group);
    return t;
}

void build(World& w) {
    // Sprites underneath, to see the UI drawn over them.
    GameObject& cam = w.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().background = {0.02f, 0.02f, 0.08f, 1};
    GameObject& ship = w.createObject("Player");
    ship.transform().setPosition({-4, 0, 0});
    ship.addComponent<SpriteRenderer>().setSprite("player");

    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<Canvas>();
    UiCheckHud& hud = canvas.addComponent<UiCheckHud>();

    Text& score = label(w, "scoreText", canvas, {0, 1}, {20, -20}, {400, 60}, "0");
    score.align = Text::Align::Left;
    label(w, "stageText", canvas, {1, 1}, {-20, -20}, {400, 60}, "STAGE 1").align = Text::Align::Right;
    hud.scoreText = &score;

    Image& gauge = element(w, "Gauge", canvas, {0, 1}, {20, -90}, {300, 20}).addComponent<Image>();
    gauge.color = {0.2f, 0.6f, 1, 1};
    hud.gauge = &gauge;
    for (int i = 0; i < 3; ++i) {
        Image& icon = element(w, "boomImage", canvas, {0, 0}, {20.0f + 60 * i, 20}, {50, 50}).addComponent<Image>();
        icon.setSprite("icon_bomb");
        hud.bombIcons[i] = &icon;
    }
    button(w, "BoomButton", canvas, {1, 0}, {-20, 20}, {140, 140}, "BoomTriggerButton", "", {1, 1, 1, 0.9f},
           "button_bomb")
        .onClick = [&hud] { hud.bomb(); };
    button(w, "PauseButton", canvas, {0.5f, 1}, {0, -20}, {80, 80}, "MenuActive", "", {1, 1, 1, 0.9f}, "button_pause")
        .onClick = [&hud] { hud.menu(!hud.menuSet->activeSelf()); };

    // The stage banner fades in, holds, and fades out, driven by an animator on its alpha.
    Text& banner = label(w, "StageAnim", canvas, {0.5f, 0.5f}, {0, 60}, {800, 300}, "STAGE 1\nSTART", 96);
    banner.color = {1, 0.9f, 0.3f, 0};
    Animator& fade = banner.gameObject().addComponent<Animator>();
    fade.addClip({"On", {{0, 0.0f, 1.5f, {}}, {0.4f, 1.0f, 1.0f, {}}, {2.0f, 1.0f, {}, {}}, {2.5f, 0.0f, {}, {}}}});
    fade.setTrigger("On");

    // The pause menu: a backdrop that swallows touches, a continue button, a settings pair.
    GameObject& menu = element(w, "menuSet", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    menu.getComponent<UiRect>()->stretch = true;
    menu.addComponent<Image>().color = {0, 0, 0, 0.6f};
    Image& panel = element(w, "Panel", menu, {0.5f, 0.5f}, {0, -20}, {460, 320}).addComponent<Image>();
    panel.setSprite("panel");
    hud.menuSet = &menu;
    button(w, "ContinueButton", menu, {0.5f, 0.5f}, {0, -120}, {300, 70}, "GameContinue", "CONTINUE",
           {0.2f, 0.5f, 0.3f, 1})
        .onClick = [&hud] {
        hud.action("GameContinue");
        hud.menu(false);
    };
    ToggleGroup& bgm = menu.addComponent<ToggleGroup>();
    label(w, "MusicLabel", menu, {0.5f, 0.5f}, {0, 100}, {300, 50}, "MUSIC", 32);
    toggle(w, "ToggleBGMOn", menu, {-90, 40}, "DoBGMOn", bgm, hud).setIsOn(true);
    toggle(w, "ToggleBGMOff", menu, {90, 40}, "DoBGMOff", bgm, hud).setIsOn(false);
    menu.setActive(false);
}

const SceneRegistry::Add kUiCheck("UiCheck", &build, 91);

}  // namespace
