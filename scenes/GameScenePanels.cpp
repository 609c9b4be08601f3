// The stage's result panels, shown on the faded screen after a stage is cleared: the full one
// with the hit ratio, the stage's points, the rewarded advertisement's offer in its blinking
// glow and the way on; the reduced one without the offer; and the reward panel. Also the
// game scene's advertising controller, whose offer the full panel carries.

#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/GameSceneSections.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/ads/Admob1.h"
#include "src/game/GameManager.h"

namespace scenes::game {

using engine::GameObject;
using engine::World;

namespace {

using kit::kCentre;
constexpr engine::Color kGold{1.0f, 0.82f, 0.35f, 1};
constexpr engine::Color kGlow{1.0f, 0.35f, 0.75f, 0.85f};

/// A result line at height `y`: its name on the left, its value (returned) on the right.
engine::Text& resultLine(World& w, GameObject& panel, float y, const char* name, const char* valueName) {
    using Align = engine::Text::Align;
    kit::label(w, name, panel, kCentre, {-190, y}, {360, 56}, name, 34, Align::Left).bold = false;
    engine::Text& value = kit::label(w, valueName, panel, kCentre, {190, y}, {360, 56}, "", 42, Align::Right);
    value.color = kGold;
    return value;
}

/// The full panel: the result, the offer and the way on.
void fullPanel(World& w, GameObject& canvas, GameManager& gm, Admob1& ads) {
    GameObject& set = screen::panel(w, "achieveMenu", canvas);
    gm.achieveMenu = &set;
    screen::card(w, set, {0, -68}, {820, 480});  // its top clears the pause control at 4:3
    gm.hitRatioText = &resultLine(w, set, 126, "HIT RATIO", "HitRatioText");
    gm.stageScoreText = &resultLine(w, set, 58, "STAGE POINTS", "StageScoreText");
    // The glow blinks behind the offer; the offer itself stays put and tappable.
    engine::Image& glow = kit::image(w, "adBG", set, kCentre, {0, -58}, {640, 136}, "button_tint");
    glow.color = kGlow;
    glow.raycastTarget = false;
    gm.adBG = &glow.gameObject();
    kit::button(w, "AdButton", set, kCentre, {0, -58}, {600, 100}, "ad_banner", "UserChoseToWatchAd",
                [&ads] { ads.UserChoseToWatchAd(); });
    screen::menuButton(
        w, "ContinueButton", set, {0, -210}, {440, 104}, "CONTINUE", "AchieveContinue", [&gm] { gm.AchieveContinue(); },
        true);
    set.setActive(false);
}

/// The reduced panel, while a watched reward's cool-down runs: the result and the way on.
void reducedPanel(World& w, GameObject& canvas, GameManager& gm) {
    GameObject& set = screen::panel(w, "achieveMenuNoAd", canvas);
    gm.achieveMenuNoAd = &set;
    screen::card(w, set, {0, -30}, {820, 400});
    gm.hitRatioNoAdText = &resultLine(w, set, 110, "HIT RATIO", "HitRatioNoAdText");
    gm.stageScoreNoAdText = &resultLine(w, set, 40, "STAGE POINTS", "StageScoreNoAdText");
    screen::menuButton(
        w, "ContinueButton", set, {0, -110}, {440, 104}, "CONTINUE", "AchieveNoAdContinue",
        [&gm] { gm.AchieveNoAdContinue(); }, true);
    set.setActive(false);
}

}  // namespace

void addPanels(World& w, Parts& parts) {
    GameManager& gm = *parts.gm;
    auto& ads = w.createObject("Admob1").addComponent<Admob1>();
    GameObject& canvas = *parts.canvas;

    engine::Text& title = kit::label(w, "achieveText", canvas, kCentre, {0, 280}, {600, 96}, "STAGE RESULT", 64);
    title.color = kGold;
    gm.achieveText = &title.gameObject();
    title.gameObject().setActive(false);
    fullPanel(w, canvas, gm, ads);
    reducedPanel(w, canvas, gm);
    screen::rewardPanel(w, canvas, "The next stage starts in a moment…", gm.RewardTitle, gm.RewardMenu);
}

}  // namespace scenes::game
