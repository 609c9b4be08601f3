// "IntroScene", the title screen and the first scene of a run: the space background, the
// logo with the best record, and the three panels of the title menu.

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "scenes/Background.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/screens/IntroMenuScript.h"

namespace scenes::intro {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;

constexpr Vec2 kCentre{0.5f, 0.5f};

/// The main menu: the logo, the best record, start and the three smaller choices.
void mainMenu(World& w, GameObject& canvas, IntroMenuScript& menu) {
    GameObject& set = screen::panel(w, "MainMenuSet", canvas);
    menu.MainMenuSet = &set;
    kit::image(w, "Logo", set, kCentre, {0, 190}, {760, 152}, "logo");
    menu.bestText = &kit::label(w, "BestText", set, kCentre, {0, 80}, {screen::kColumnWidth, 44}, "", 28);
    menu.bestText->bold = false;
    menu.bestText->color = {0.75f, 0.85f, 1.0f, 1};

    screen::menuButton(w, "StartButton", set, {0, -40}, {440, 112}, "START", "ButtonStart",
                       [&menu] { menu.ButtonStart(); }, true);
    const float y = -185;
    screen::menuButton(w, "NewGameButton", set, {-300, y}, {280, 88}, "NEW GAME", "ButtonInit",
                       [&menu] { menu.ButtonInit(); });
    screen::menuButton(w, "SettingsButton", set, {0, y}, {280, 88}, "SETTINGS", "GameConfig",
                       [&menu] { menu.GameConfig(); });
    screen::menuButton(w, "QuitButton", set, {300, y}, {280, 88}, "QUIT", "ButtonQuit",
                       [&menu] { menu.ButtonQuit(); });
    kit::label(w, "Hint", set, kCentre, {0, -290}, {screen::kColumnWidth, 40},
               "Drag anywhere to steer  ·  the ship fires on its own", 24)
        .bold = false;
}

/// One setting's row: its name, and an on and an off toggle of which exactly one is on. A
/// tap on the one that is off turns it on and runs its operation.
void settingRow(World& w, GameObject& set, float y, const char* name, const char* onOp, const char* offOp,
                GameObject*& onCarrier, GameObject*& offCarrier, std::function<void()> on,
                std::function<void()> off) {
    kit::label(w, name, set, kCentre, {-230, y}, {360, 80}, name, 36, engine::Text::Align::Left);
    auto& group = w.createObject(std::string(name) + "Group", &set).addComponent<engine::ToggleGroup>();
    auto pair = [&](const char* op, float x, const char* caption, std::function<void()> action) -> GameObject& {
        engine::Toggle& t = screen::choice(w, set, {x, y}, {180, 90}, caption, op, std::move(action));
        t.setGroup(&group);
        return t.gameObject();
    };
    onCarrier = &pair(onOp, 110, "ON", std::move(on));
    offCarrier = &pair(offOp, 310, "OFF", std::move(off));
}

/// The settings: music, sound effects and vibration, then OK or the progress reset.
void configMenu(World& w, GameObject& canvas, IntroMenuScript& menu) {
    GameObject& set = screen::panel(w, "ConfigMenuSet", canvas);
    menu.ConfigMenuSet = &set;
    screen::card(w, set, {0, 0}, {screen::kColumnWidth, 660});
    kit::label(w, "Title", set, kCentre, {0, 270}, {600, 70}, "SETTINGS", 48);
    settingRow(w, set, 150, "MUSIC", "DoBGMOn", "DoBGMOff", menu.ToggleBGMOn, menu.ToggleBGMOff,
               [&menu] { menu.DoBGMOn(); }, [&menu] { menu.DoBGMOff(); });
    settingRow(w, set, 40, "SOUND", "DoSoundOn", "DoSoundOff", menu.ToggleSoundOn, menu.ToggleSoundOff,
               [&menu] { menu.DoSoundOn(); }, [&menu] { menu.DoSoundOff(); });
    settingRow(w, set, -70, "VIBRATION", "DoVibrationOn", "DoVibrationOff", menu.ToggleVibrationOn,
               menu.ToggleVibrationOff, [&menu] { menu.DoVibrationOn(); }, [&menu] { menu.DoVibrationOff(); });
    screen::menuButton(w, "ResetButton", set, {-200, -225}, {360, 92}, "RESET PROGRESS", "ConfigInit",
                       [&menu] { menu.ConfigInit(); });
    screen::menuButton(w, "OKButton", set, {220, -225}, {300, 92}, "OK", "ConfigOK", [&menu] { menu.ConfigOK(); },
                       true);
    set.setActive(false);
}

/// "Start over?": yes resets the stored progress, no leaves it.
void initMenu(World& w, GameObject& canvas, IntroMenuScript& menu) {
    GameObject& set = screen::panel(w, "InitMenuSet", canvas);
    menu.InitMenuSet = &set;
    screen::card(w, set, {0, 0}, {820, 440});
    kit::label(w, "Question", set, kCentre, {0, 120}, {760, 70}, "RESET ALL PROGRESS?", 44);
    kit::label(w, "Detail", set, kCentre, {0, 30}, {720, 90},
               "The next game starts again at STAGE 1 with no score, 3 bombs and single shots.", 26)
        .bold = false;
    screen::menuButton(w, "YesButton", set, {-170, -120}, {280, 96}, "YES, RESET", "InitYes",
                       [&menu] { menu.InitYes(); });
    screen::menuButton(w, "NoButton", set, {170, -120}, {280, 96}, "NO", "InitNo", [&menu] { menu.InitNo(); },
                       true);
    set.setActive(false);
}

void build(World& w) {
    screen::addSharedData(w);
    engine::Camera& camera = screen::addCamera(w);
    screen::addMusic(w);
    buildBackground(w, camera, false);

    auto& menu = w.createObject("IntroMenu").addComponent<IntroMenuScript>();
    GameObject& canvas = screen::addCanvas(w);
    mainMenu(w, canvas, menu);
    configMenu(w, canvas, menu);
    initMenu(w, canvas, menu);
}

const engine::SceneRegistry::Add kIntroScene("IntroScene", build, 0);

}  // namespace

}  // namespace scenes::intro
