// The stage's result panels (with and without the rewarded advertisement's offer), their
// continue controls with the interstitial, and the reward panel that follows a watched
// advertisement.

#include <cstdint>
#include <string>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "src/shared/Options.h"
#include "src/ads/Admob1.h"
#include "src/game/GameManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Show.h"

namespace {

// The reward panel comes a moment after the advertisement and stays long enough to read.
constexpr float kRewardPanelDelay = 1.0f;
constexpr float kRewardPanelShown = 4.0f;
constexpr float kBlinkHalf = 0.5f;

/// "87% (35/40)": the ratio truncated toward zero, then what was destroyed of what came.
std::string hitRatioLine(const GlobalData& data) {
    return fmt::format("{}% ({}/{})", static_cast<std::int64_t>(data.hitRatio), data.hitEnemyNum, data.allEnemyNum);
}

/// Sets the two result lines of a panel from this stage's statistics.
void showResult(engine::Text* ratio, engine::Text* score) {
    GlobalData* data = GlobalData::instance;
    if (!data) return;
    data->CalcHitRatio();
    if (ratio) ratio->setText(hitRatioLine(*data));
    if (score) score->setText(formatN0(data->stageScore));
}

/// The interstitial, at most once per cool-down; the cool-down starts even when none was
/// ready to show.
void interstitialBetweenStages() {
    GlobalData* data = GlobalData::instance;
    if (!data || data->flagAdCoolTimePop) return;
    if (Admob1::instance) Admob1::instance->ShowInterstitial();
    data->StartCoolTimeMethodPop();
}

}  // namespace

// --- opening the panels -------------------------------------------------------------------

void GameManager::AchieveMenuSet() {
    if (shown(achieveMenu)) return;
    if (shown(menuSet)) CloseMenu();
    show(achieveMenu, true);
    show(achieveText, true);
    StopMethod();
    StartMethod();
    showResult(hitRatioText, stageScoreText);
}

void GameManager::AchieveMenuNoAdSet() {
    if (shown(achieveMenuNoAd)) return;
    // Only the menu closes; the page it was on is kept for its next opening.
    for (engine::GameObject* page : {menuSet, ConfigMenuSet, InitMenuSet})
        if (shown(page)) {
            page->setActive(false);
            world().setTimeScale(1.0f);
            break;
        }
    show(achieveMenuNoAd, true);
    show(achieveText, true);
    showResult(hitRatioNoAdText, stageScoreNoAdText);
}

// --- leaving them -------------------------------------------------------------------------

void GameManager::AchieveContinue() {
    interstitialBetweenStages();
    show(achieveMenu, false);
    show(achieveText, false);
    StopMethod();
    CloseThisStage();
}

void GameManager::AchieveNoAdContinue() {
    interstitialBetweenStages();
    show(achieveMenuNoAd, false);
    show(achieveText, false);
    CloseThisStage();
}

// --- the reward ---------------------------------------------------------------------------

void GameManager::CheckReward() {
    GlobalData* data = GlobalData::instance;
    if (!data || !data->flagRewardPanelOnGameScene) return;
    data->flagRewardPanelOnGameScene = false;
    data->StartCoolTimeMethod();
    show(achieveText, false);
    show(achieveMenu, false);
    StopMethod();
    invoke<&GameManager::RewardPanelDisp>("RewardPanelDisp", kRewardPanelDelay);
}

void GameManager::RewardPanelDisp() {
    show(RewardTitle, true);
    show(RewardMenu, true);
    if (GlobalData* data = GlobalData::instance) data->flagRewardItems = true;
    invoke<&GameManager::RewardPanelClose>("RewardPanelClose", kRewardPanelShown);
}

void GameManager::RewardPanelClose() {
    show(RewardTitle, false);
    show(RewardMenu, false);
    CloseThisStage();
}

// --- the banner's blink -------------------------------------------------------------------

engine::Routine GameManager::BlinkBanner() {
    for (;;) {
        show(adBG, Options::ReduceFlash());  // gentle: the banner stays, steady
        co_await engine::WaitForSeconds{kBlinkHalf};
        show(adBG, true);
        co_await engine::WaitForSeconds{kBlinkHalf};
    }
}

void GameManager::StartMethod() { coroutine = startRoutine(BlinkBanner(), "BlinkBanner"); }

void GameManager::StopMethod() {
    if (coroutine) stopRoutine(coroutine);
}
