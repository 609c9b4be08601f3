/*
 * Runs the ending screen on delayed calls: start fills the record texts at once and queues the
 * title and then the menu. Each frame, update polls the back key and a reward flag in the shared
 * GlobalData; a raised flag hides the panels and queues the reward panel, which in turn queues the
 * load of the game scene. The buttons swap panels, load that scene or quit.
 */
#include "src/screens/EndScript.h"

#include <algorithm>
#include <cstdint>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "src/screens/BestRecord.h"
#include "src/screens/ScoreTable.h"
#include "src/shared/BgmManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Show.h"

void EndScript::start() {
    if (BgmManager::instance) BgmManager::instance->PlayBGM(0);
    // A reward raised before this screen opened belongs to no one.
    if (GlobalData* data = GlobalData::instance) {
        data->flagRewardPanelOnEndScene = false;
        data->flagRewardItems = false;
    }
    invoke<&EndScript::ShowEndTitle>("ShowEndTitle", kTitleDelay);
    invoke<&EndScript::ShowEndMenu>("ShowEndMenu", kMenuDelay);
    ShowRecord();
}

void EndScript::update() {
    CheckESCButton();
    GlobalData* data = GlobalData::instance;
    if (data && data->flagRewardPanelOnEndScene) {
        // Lowered in the frame that sees it, or every later frame would queue another reward
        // panel. flagRewardItems is left raised when the game scene loads.
        data->flagRewardPanelOnEndScene = false;
        data->flagRewardItems = true;
        show(EndTitle, false);
        show(EndMenu, false);
        show(ScoresSet, false);
        invoke<&EndScript::RewardPanelDisp>("RewardPanelDisp", kRewardPanelDelay);
    }
}

void EndScript::ShowEndTitle() { show(EndTitle, true); }

void EndScript::ShowEndMenu() { show(EndMenu, true); }

void EndScript::RewardPanelDisp() {
    show(RewardTitle, true);
    show(RewardMenu, true);
    // No button is needed from here: the game loads 7 seconds after update saw the flag, 1 to this
    // panel and 6 more.
    invoke<&EndScript::ButtonStart>("ButtonStart", kRewardRestartDelay);
}

void EndScript::ButtonStart() {
    world().log("ButtonStart");
    world().loadScene("GameScene");
}

void EndScript::ButtonInit() {
    // Unlike the title screen's new game, this keeps the stored progress.
    world().log("ButtonInit");
    world().loadScene("GameScene");
}

void EndScript::ButtonQuit() {
    world().log("ButtonQuit");
    world().quit();
}

void EndScript::ButtonScores() {
    show(EndTitle, false);
    show(EndMenu, false);
    if (scoresText) scoresText->setText(ScoreTable::Load(world().prefs()).Lines());
    show(ScoresSet, true);
}

void EndScript::ScoresBack() {
    show(ScoresSet, false);
    show(EndTitle, true);
    show(EndMenu, true);
}

void EndScript::CheckESCButton() {
    // While the reward panel shows, the game restarts by itself: the back key waits.
    if (RewardMenu && RewardMenu->activeSelf()) return;
    // With the score table open the key also quits; it does not step back to the menu.
    if (world().input().buttonDown("Cancel")) ButtonQuit();
}

void EndScript::ShowRecord() {
    const engine::Prefs& prefs = world().prefs();
    if (bestText) bestText->setText(BestRecord::Load(prefs).Line());
    const GlobalData* data = GlobalData::instance;
    // Without a last run to report, the text keeps what it already shows.
    if (runText && data && data->flagLastRun) {
        runText->setText(fmt::format("THIS RUN {}   \u00b7   STAGE {}{}", formatN0(data->lastRunScore),
                                     formatN0(static_cast<double>(data->lastRunStage) + 1),
                                     data->lastRunNewBest ? "   \u00b7   NEW BEST!" : ""));
        if (data->lastRunNewBest) runText->color = {1.0f, 0.82f, 0.35f, 1};
    }
    if (continueText) {
        // A negative stored stage counts as 0 and reads STAGE 1; a stored 4 reads STAGE 5.
        const std::int32_t stage = std::max(prefs.getInt("Stage"), std::int32_t{0});  // as the game loads it
        continueText->setText(
            fmt::format("Play on from the start of STAGE {}", formatN0(static_cast<double>(stage) + 1)));
    }
}
