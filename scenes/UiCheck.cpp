// UiCheck: a small scene to look at the UI and drive it from input scripts: a HUD in the
// corners, a gauge, a banner, a bomb button and a pause menu with a settings pair.

#include <fmt/format.h>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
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
               const char* caption, Color c) {
    GameObject& o = element(w, name, parent, at, pos, size);
    o.addComponent<Image>().color = c;
    Button& b = o.addComponent<Button>();
    b.operation = op;
    label(w, "Label", o, {0.5f, 0.5f}, {0, 0}, size, caption, 28).bold = false;
    return b;
}

Toggle& toggle(World& w, const char* name, GameObject& parent, Vec2 pos, const char* op, const char* caption,
               ToggleGroup& group, UiCheckHud& hud) {
    GameObject& o = element(w, name, parent, {0.5f, 0.5f}, pos, {160, 60});
    o.addComponent<Image>().color = {0.25f, 0.25f, 0.35f, 1};
    GameObject& mark = element(w, "Checkmark", o, {0.5f, 0.5f}, {0, 0}, {150, 50});
    Image& check = mark.addComponent<Image>();
    check.color = {0.3f, 0.8f, 0.4f, 1};
    label(w, "Label", o, {0.5f, 0.5f}, {0, 0}, {160, 60}, caption, 28);
    Toggle& t = o.addComponent<Toggle>();
    t.operation = op;
    t.graphic = &check;
    t.onValueChanged = [&hud, op](bool) { hud.action(op); };
    t.setGroup(&group);
    return t;
}

void build(World& w) {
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
        icon.color = {1, 0.6f, 0.2f, 1};
        hud.bombIcons[i] = &icon;
    }
    button(w, "BoomButton", canvas, {1, 0}, {-20, 20}, {140, 140}, "BoomTriggerButton", "BOMB", {0.8f, 0.2f, 0.2f, 0.8f})
        .onClick = [&hud] { hud.bomb(); };
    button(w, "PauseButton", canvas, {0.5f, 1}, {0, -20}, {120, 60}, "MenuActive", "II", {0.3f, 0.3f, 0.4f, 0.8f})
        .onClick = [&hud] { hud.menu(!hud.menuSet->activeSelf()); };

    Text& banner = label(w, "StageAnim", canvas, {0.5f, 0.5f}, {0, 60}, {800, 300}, "STAGE 1\nSTART", 96);
    banner.color = {1, 0.9f, 0.3f, 1};

    // The pause menu: a backdrop that swallows touches, a continue button, a settings pair.
    GameObject& menu = element(w, "menuSet", canvas, {0.5f, 0.5f}, {0, 0}, {0, 0});
    menu.getComponent<UiRect>()->stretch = true;
    menu.addComponent<Image>().color = {0, 0, 0, 0.6f};
    hud.menuSet = &menu;
    button(w, "ContinueButton", menu, {0.5f, 0.5f}, {0, -120}, {300, 70}, "GameContinue", "CONTINUE",
           {0.2f, 0.5f, 0.3f, 1})
        .onClick = [&hud] {
        hud.action("GameContinue");
        hud.menu(false);
    };
    ToggleGroup& bgm = menu.addComponent<ToggleGroup>();
    toggle(w, "ToggleBGMOn", menu, {-90, 40}, "DoBGMOn", "MUSIC ON", bgm, hud);
    toggle(w, "ToggleBGMOff", menu, {90, 40}, "DoBGMOff", "OFF", bgm, hud).setIsOn(false);
    menu.setActive(false);
}

const SceneRegistry::Add kUiCheck("UiCheck", &build, 91);

} // namespace
