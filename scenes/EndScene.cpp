// "EndScene", the ending screen after the last life: the space background, the ending title
// with the best record, the ending menu with its rewarded advertisement, and the reward panel.

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/ads/ADEffect.h"
#include "src/ads/Admob2.h"
#include "src/screens/EndScript.h"

namespace scenes::ending {

namespace {

using engine::GameObject;
using engine::World;

using kit::kCentre;

/// "GAME OVER" and the best record, shown 1.5 s after the screen opens.
void endTitle(World& w, GameObject& canvas, EndScript& end) {
    GameObject& title = screen::panel(w, "EndTitle", canvas);
    end.EndTitle = &title;
    engine::Text& big =
        kit::label(w, "GameOver", title, kCentre, {0, 200}, {screen::kColumnWidth, 120}, "GAME OVER", 96);
    big.color = {1.0f, 0.45f, 0.4f, 1};
    end.runText = &kit::label(w, "RunText", title, kCentre, {0, 118}, {screen::kColumnWidth, 44}, "", 30);
    end.bestText = &screen::bestLine(w, title, 74);
    title.setActive(false);
}

/// The way on, shown 3 s after the screen opens: play on from the stage's start, watch an
/// advertisement for long power-ups, or leave.
void endMenu(World& w, GameObject& canvas, EndScript& end, Admob2& ads) {
    GameObject& menu = screen::panel(w, "EndMenu", canvas);
    end.EndMenu = &menu;
    screen::menuButton(
        w, "ContinueButton", menu, {0, -10}, {440, 112}, "CONTINUE", "ButtonStart", [&end] { end.ButtonStart(); },
        true);
    end.continueText = &kit::label(w, "ContinueHint", menu, kCentre, {0, -88}, {screen::kColumnWidth, 36}, "", 24);
    end.continueText->bold = false;
    // A glow behind the offer blinks while the menu shows; the offer itself stays put.
    engine::Image& glow = kit::image(w, "AdGlow", menu, kCentre, {-190, -190}, {428, 124}, "button_tint");
    glow.color = {1.0f, 0.35f, 0.75f, 0.85f};
    glow.raycastTarget = false;
    menu.addComponent<ADEffect>().BG = &glow.gameObject();
    screen::menuButton(w, "AdButton", menu, {-190, -190}, {400, 96}, "WATCH AD: 40 s POWER-UPS", "UserChoseToWatchAd",
                       [&ads] { ads.UserChoseToWatchAd(); });
    screen::menuButton(w, "ScoresButton", menu, {137, -190}, {214, 96}, "SCORES", "ButtonScores",
                       [&end] { end.ButtonScores(); });
    screen::menuButton(w, "QuitButton", menu, {352, -190}, {176, 96}, "QUIT", "ButtonQuit",
                       [&end] { end.ButtonQuit(); });
    menu.setActive(false);
}

}  // namespace

void buildEndScene(engine::World& w) {
    screen::openScreen(w);

    auto& ads = w.createObject("Admob2").addComponent<Admob2>();
    auto& end = w.createObject("EndScript").addComponent<EndScript>();
    GameObject& canvas = screen::addCanvas(w);
    endTitle(w, canvas, end);
    endMenu(w, canvas, end, ads);
    end.ScoresSet = &screen::scoresPanel(w, canvas, end.scoresText, [&end] { end.ScoresBack(); });
    // Shown 1 s after a reward: the game goes on by itself 6 s later.
    screen::rewardPanel(w, canvas, "The game goes on in a moment…", end.RewardTitle, end.RewardMenu);
}

}  // namespace scenes::ending
