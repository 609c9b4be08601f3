#include "src/screens/EndScript.h"

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "src/screens/BestRecord.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"

namespace {

void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

void EndScript::start() {
    if (BgmManager::instance) BgmManager::instance->PlayBGM(0);
    // A reward raised before this screen opened belongs to no one.
    if (GlobalData* data = GlobalData::instance) {
        data->flagRewardPanelOnEndScene = false;
        data->flagRewardItems = false;
    }
    invoke<&EndScript::ShowEndTitle>("ShowEndTitle", kTitleDelay);
    invoke<&EndScript::ShowEndMenu>("ShowEndMenu", kMenuDelay);
    ShowBest();
}

void EndScript::update() {
    CheckESCButton();
    GlobalData* data = GlobalData::instance;
    if (data && data->flagRewardPanelOnEndScene) {
        data->flagRewardPanelOnEndScene = false;
        data->flagRewardItems = true;
        show(EndTitle, false);
        show(EndMenu, false);
        invoke<&EndScript::RewardPanelDisp>("RewardPanelDisp", kRewardPanelDelay);
    }
}

void EndScript::ShowEndTitle() { show(EndTitle, true); }

void EndScript::ShowEndMenu() { show(EndMenu, true); }

void EndScript::RewardPanelDisp() {
    show(RewardTitle, true);
    show(RewardMenu, true);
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

void EndScript::CheckESCButton() {
    // While the reward panel shows, the game restarts by itself: the back key waits.
    if (RewardMenu && RewardMenu->activeSelf()) return;
    if (world().input().buttonDown("Cancel")) ButtonQuit();
}

void EndScript::ShowBest() {
    if (bestText) bestText->setText(BestRecord::Load(world().prefs()).Line());
}
