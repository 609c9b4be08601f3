// "IntroScene", the title screen and the first scene of a run: the space background, the
// logo with the best record, and the three panels of the title menu.

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/MenuPages.h"
#include "scenes/PilotSection.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/screens/IntroMenuScript.h"
#include "src/shared/Options.h"

namespace scenes::intro {

namespace {

using engine::GameObject;
using engine::World;

using kit::kCentre;

/// The main menu: the logo, the best record, start and the three smaller choices.
void mainMenu(World& w, GameObject& canvas, IntroMenuScript& menu) {
    // The panel is stored in the menu script at once, as that script is what the buttons below
    // call into.
    GameObject& set = screen::panel(w, "MainMenuSet", canvas);
    menu.MainMenuSet = &set;
    kit::image(w, "Logo", set, kCentre, {0, 190}, {760, 152}, "logo");
    menu.bestText = &screen::bestLine(w, set, 80);

    // The handlers capture the menu by reference, so the script must live as long as its buttons.
    screen::menuButton(
        w, "StartButton", set, {0, -40}, {440, 112}, "START", "ButtonStart", [&menu] { menu.ButtonStart(); }, true);
    // One height for the whole row. The centres lie 224 apart (-336, -112, 112, 336) and the
    // buttons are 212 wide, which leaves gaps of 12 and keeps the row symmetrical.
    const float y = -185;
    screen::menuButton(w, "NewGameButton", set, {-336, y}, {212, 88}, "NEW GAME", "ButtonInit",
                       [&menu] { menu.ButtonInit(); });
    screen::menuButton(w, "SettingsButton", set, {-112, y}, {212, 88}, "SETTINGS", "GameConfig",
                       [&menu] { menu.GameConfig(); });
    screen::menuButton(w, "ScoresButton", set, {112, y}, {212, 88}, "SCORES", "ButtonScores",
                       [&menu] { menu.ButtonScores(); });
    screen::menuButton(w, "QuitButton", set, {336, y}, {212, 88}, "QUIT", "ButtonQuit", [&menu] { menu.ButtonQuit(); });
    kit::label(w, "Hint", set, kCentre, {0, -290}, {screen::kColumnWidth, 40},
               "Drag anywhere to steer  ·  the ship fires on its own", 24)
        .bold = false;
}

}  // namespace

// The menu script is created before any panel, because each builder below stores pointers in it or
// binds handlers to it.
void buildIntroScene(engine::World& w) {
    Options& options = screen::openScreen(w);

    auto& menu = w.createObject("IntroMenu").addComponent<IntroMenuScript>();
    // Only a recipe is stored here; no pilot exists until something instantiates it. Passing true
    // gives the pilot its caption.
    menu.demoPilot = pilotTemplate(true);
    GameObject& canvas = screen::addCanvas(w);
    mainMenu(w, canvas, menu);
    menu.ScoresSet = &screen::scoresPanel(w, canvas, menu.scoresText, [&menu] { menu.ScoresBack(); });
    // This builder sets menu.ConfigMenuSet itself and returns the page hidden. The reference is
    // kept because the options page needs it, so this call must come first.
    GameObject& settings = screen::settingsPage(w, canvas, menu);
    screen::optionsPage(w, canvas, settings, options);
    // The result can be dropped: the builder has already put the hidden page in menu.InitMenuSet.
    screen::resetPage(w, canvas, menu,
                      "The next game starts again at STAGE 1 with no score, 3 bombs and single shots.");
}

}  // namespace scenes::intro
