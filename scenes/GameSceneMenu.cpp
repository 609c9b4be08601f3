// The in-game menu over the game: a dimmed screen with the main page (continue, settings,
// save and load of the score record, quit), the settings page and the reset question; and
// the pause control in the HUD's top-right corner, under the stage line, where the right
// thumb reaches it.

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/GameSceneSections.h"
#include "scenes/MenuPages.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/game/GameManager.h"
#include "src/game/PauseControl.h"

namespace scenes::game {

using engine::GameObject;
using engine::World;

namespace {

using kit::kCentre;
using kit::kTopRight;

/// Continue, settings, the score record and quit.
void mainPage(World& w, GameObject& menuSet, GameManager& gm) {
    GameObject& set = screen::panel(w, "MainMenuSet", menuSet);
    gm.MainMenuSet = &set;
    screen::card(w, set, {0, 0}, {820, 600});
    kit::label(w, "Title", set, kCentre, {0, 230}, {600, 80}, "PAUSED", 56);
    screen::menuButton(
        w, "ContinueButton", set, {0, 110}, {440, 104}, "CONTINUE", "GameContinue", [&gm] { gm.GameContinue(); }, true);
    screen::menuButton(w, "SettingsButton", set, {-190, -20}, {340, 92}, "SETTINGS", "GameConfig",
                       [&gm] { gm.GameConfig(); });
    screen::menuButton(w, "QuitButton", set, {190, -20}, {340, 92}, "SAVE & QUIT", "GameExit",
                       [&gm] { gm.GameExit(); });
    screen::menuButton(w, "SaveButton", set, {-190, -140}, {340, 92}, "SAVE RECORD", "ButtonSave",
                       [&gm] { gm.ButtonSave(); });
    screen::menuButton(w, "LoadButton", set, {190, -140}, {340, 92}, "LOAD RECORD", "ButtonLoad",
                       [&gm] { gm.ButtonLoad(); });
    kit::label(w, "Hint", set, kCentre, {0, -238}, {760, 40}, "Quitting keeps your progress from this stage's start",
               24)
        .bold = false;
}

/// The pause control, over the menu's dimmed screen so that it also closes the menu.
void pauseControl(World& w, GameObject& canvas, GameManager& gm) {
    engine::Button& pause = kit::button(w, "PauseButton", canvas, kTopRight, {-24, -80}, {104, 104}, "button_pause",
                                        "MenuActive", [&gm] { gm.MenuActive(); });
    engine::Text& hint = kit::label(w, "PausedHint", canvas, kTopRight, {-140, -140}, {560, 48},
                                    "PAUSED  ·  tap \u25B6 for the menu", 30, engine::Text::Align::Right);
    hint.color = {1.0f, 0.83f, 0.42f, 1};
    auto& look = pause.gameObject().addComponent<PauseControl>();
    look.face = pause.gameObject().getComponent<engine::Image>();
    look.menu = gm.menuSet;
    look.hint = &hint.gameObject();
    hint.gameObject().setActive(false);
}

}  // namespace

void addMenu(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    GameObject& menuSet = screen::panel(w, "menuSet", *parts.canvas);
    gm.menuSet = &menuSet;
    engine::Image& dim = kit::image(w, "Dim", menuSet, kCentre, {0, 0}, {0, 0}, "white");
    dim.gameObject().getComponent<engine::UiRect>()->stretch = true;
    dim.color = {0, 0, 0.02f, 0.6f};  // catches taps, so nothing behind the menu is hit
    mainPage(w, menuSet, gm);
    screen::settingsPage(w, menuSet, gm);
    screen::resetPage(w, menuSet, gm,
                      "The game starts again at once from STAGE 1 with no score, 3 bombs and single shots.");
    menuSet.setActive(false);
    pauseControl(w, *parts.canvas, gm);
}

}  // namespace scenes::game
