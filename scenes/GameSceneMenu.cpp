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
#include "src/game/MenuNotice.h"
#include "src/game/PauseControl.h"

namespace scenes::game {

using engine::GameObject;
using engine::World;

namespace {

using kit::kCentre;
using kit::kTopRight;

/// Continue, settings, the score record and quit, under a title that says whether the game
/// stands frozen or runs on behind the menu (the pause control keeps it up to date).
/// The title and hint go to `title` and `runsOnHint`.
void mainPage(World& w, GameObject& menuSet, GameManager& gm, engine::Text*& title, GameObject*& runsOnHint) {
    GameObject& set = screen::panel(w, "MainMenuSet", menuSet);
    gm.MainMenuSet = &set;
    // Narrow enough to clear the pause control at 4:3, which stays on this page.
    screen::card(w, set, {0, 0}, {690, 600});
    title = &kit::label(w, "Title", set, kCentre, {0, 250}, {640, 64}, "", 48);
    engine::Text& runsOn = kit::label(w, "RunsOnHint", set, kCentre, {0, 188}, {640, 34},
                                      "Tap the pause button (top right) to freeze the game", 22);
    runsOn.bold = false;
    runsOn.color = {1.0f, 0.83f, 0.42f, 1};
    runsOnHint = &runsOn.gameObject();
    screen::menuButton(
        w, "ContinueButton", set, {0, 100}, {440, 104}, "CONTINUE", "GameContinue", [&gm] { gm.GameContinue(); }, true);
    screen::menuButton(w, "SettingsButton", set, {-166, -24}, {310, 92}, "SETTINGS", "GameConfig",
                       [&gm] { gm.GameConfig(); });
    screen::menuButton(w, "QuitButton", set, {166, -24}, {310, 92}, "SAVE & QUIT", "GameExit",
                       [&gm] { gm.GameExit(); });
    screen::menuButton(w, "SaveButton", set, {-166, -140}, {310, 92}, "SAVE SCORE", "ButtonSave",
                       [&gm] { gm.ButtonSave(); });
    screen::menuButton(w, "LoadButton", set, {166, -140}, {310, 92}, "RESTORE SCORE", "ButtonLoad",
                       [&gm] { gm.ButtonLoad(); });
    kit::label(w, "Hint", set, kCentre, {0, -238}, {660, 40}, "Quitting keeps your progress from this stage's start",
               24)
        .bold = false;
}

/// The pause control, over the menu's dimmed screen so that it also closes the menu.
void pauseControl(World& w, GameObject& canvas, GameManager& gm, engine::Text* title, GameObject* runsOnHint) {
    engine::Button& pause = kit::button(w, "PauseButton", canvas, kTopRight, {-24, -80}, {104, 104}, "button_pause",
                                        "MenuActive", [&gm] { gm.MenuActive(); });
    pause.focusable = false;  // P and the pad's Start are its keys
    pause.pressOnRelease = true;  // a drag that starts on it steers the ship instead
    engine::Text& hint = kit::label(w, "PausedHint", canvas, kTopRight, {-140, -140}, {560, 48},
                                    "PAUSED  \u00B7  tap \u25B6 for the menu", 30, engine::Text::Align::Right);
    hint.color = {1.0f, 0.83f, 0.42f, 1};
    auto& look = pause.gameObject().addComponent<PauseControl>();
    look.title = title;
    look.runsOnHint = runsOnHint;
    look.mainPage = gm.MainMenuSet;
    look.control = &pause;
    look.face = pause.gameObject().getComponent<engine::Image>();
    look.menu = gm.menuSet;
    look.hint = &hint.gameObject();
    hint.gameObject().setActive(false);
}

/// What a score-record choice did, over everything else, for a moment. The notice stays
/// active to count its time; its line comes and goes.
void notice(World& w, GameObject& canvas) {
    GameObject& holder = screen::panel(w, "Notice", canvas);
    engine::Text& line = kit::label(w, "MenuNotice", holder, kCentre, {0, -316}, {760, 44}, "", 30);
    line.color = {0.55f, 1.0f, 0.8f, 1};
    holder.addComponent<MenuNotice>().text = &line;
    line.gameObject().setActive(false);
}

}  // namespace

void addMenu(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    GameObject& menuSet = screen::panel(w, "menuSet", *parts.canvas);
    gm.menuSet = &menuSet;
    engine::Image& dim = kit::image(w, "Dim", menuSet, kCentre, {0, 0}, {0, 0}, "white");
    dim.gameObject().getComponent<engine::UiRect>()->stretch = true;
    dim.color = {0, 0, 0.02f, 0.6f};  // catches taps, so nothing behind the menu is hit
    engine::Text* title = nullptr;
    GameObject* runsOnHint = nullptr;
    mainPage(w, menuSet, gm, title, runsOnHint);
    GameObject& settings = screen::settingsPage(w, menuSet, gm);
    screen::optionsPage(w, menuSet, settings, *parts.options);
    screen::resetPage(w, menuSet, gm,
                      "The game starts again at once from STAGE 1 with no score, 3 bombs and single shots.");
    menuSet.setActive(false);
    pauseControl(w, *parts.canvas, gm, title, runsOnHint);
    notice(w, *parts.canvas);
}

}  // namespace scenes::game
