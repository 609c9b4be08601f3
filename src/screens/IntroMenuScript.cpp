#include "src/screens/IntroMenuScript.h"

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "src/pilot/Pilot.h"
#include "src/screens/BestRecord.h"
#include "src/screens/ScoreTable.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Show.h"

void IntroMenuScript::start() {
    // The very first run writes the default settings here. The title comes back after a
    // demonstration: what was switched before it still holds, stored or not.
    if (GlobalData* data = GlobalData::instance; data && !data->ConfigLoaded()) data->ConfigLoad();
    if (BgmManager::instance) BgmManager::instance->PlayBGM(0);
    ShowBest();
}

void IntroMenuScript::update() {
    CheckESCButton();
    CheckIdle();
}

void IntroMenuScript::CheckIdle() {
    // A run that plays itself has its own pilot; one demonstration at a time.
    if (!demoPilot || world().autoplay() || Pilot::instance) return;
    const engine::Input& in = world().input();
    if (in.touchCount() > 0 || in.buttonDown("Cancel") || in.anyKeyOrPadPressed()) {
        idleTime = 0.0f;
        return;
    }
    idleTime += world().time().unscaledDeltaTime();
    if (idleTime < demoAfter) return;
    idleTime = 0.0f;
    world().instantiate(demoPilot, {});
}

void IntroMenuScript::ShowBest() {
    // Before any record the line is empty, and the text is cleared with it.
    if (bestText) bestText->setText(BestRecord::Load(world().prefs()).Line());
}

// --- main menu --------------------------------------------------------------------------

void IntroMenuScript::ButtonStart() { world().loadScene("GameScene"); }

void IntroMenuScript::GameStart() { ButtonStart(); }

void IntroMenuScript::ButtonInit() {
    world().log("ButtonInit");
    // A new game from here starts without bombs, unlike a reset.
    GlobalData::StoreFirstStage(world().prefs(), 0);
    world().loadScene("GameScene");
}

void IntroMenuScript::ButtonQuit() {
    world().log("ButtonQuit");
    world().quit();
}

void IntroMenuScript::GameExit() { world().quit(); }

void IntroMenuScript::GameConfig() {
    show(MainMenuSet, false);
    LoadToggleConfigData();
    if (replayText) replayText->setText("SAVE REPLAY");
    show(ConfigMenuSet, true);
}

void IntroMenuScript::ButtonScores() {
    show(MainMenuSet, false);
    if (scoresText) scoresText->setText(ScoreTable::Load(world().prefs()).Lines());
    show(ScoresSet, true);
}

void IntroMenuScript::ScoresBack() {
    show(ScoresSet, false);
    show(MainMenuSet, true);
}

// --- settings panel ----------------------------------------------------------------------

// The title music is track 0.
void IntroMenuScript::DoBGMOn() { GlobalData::SetBGM(true, 0); }
void IntroMenuScript::DoBGMOff() { GlobalData::SetBGM(false, 0); }
void IntroMenuScript::DoSoundOn() { GlobalData::SetSound(true); }
void IntroMenuScript::DoSoundOff() { GlobalData::SetSound(false); }
void IntroMenuScript::DoVibrationOn() { GlobalData::SetVibration(true); }
void IntroMenuScript::DoVibrationOff() { GlobalData::SetVibration(false); }

void IntroMenuScript::SaveReplay() { GlobalData::SaveReplay(world(), replayText); }
void IntroMenuScript::WatchReplay() { GlobalData::WatchReplay(world()); }

void IntroMenuScript::ConfigOK() {
    GlobalData::SaveSettings();
    show(ConfigMenuSet, false);
    show(MainMenuSet, true);
}

void IntroMenuScript::ConfigInit() {
    // Stored before the confirmation opens, so answering no there does not lose the toggles just
    // changed.
    GlobalData::SaveSettings();
    show(ConfigMenuSet, false);
    show(InitMenuSet, true);
}

// --- confirmation panel ------------------------------------------------------------------

void IntroMenuScript::InitYes() {
    // The reset rewrites the stored start and returns to the main menu, whereas ButtonInit goes
    // straight into the game.
    GameInfoInitial();
    show(InitMenuSet, false);
    show(MainMenuSet, true);
}

void IntroMenuScript::InitNo() {
    show(InitMenuSet, false);
    show(MainMenuSet, true);
}

// The 3 is the number of bombs a reset stores, where ButtonInit stores 0.
void IntroMenuScript::GameInfoInitial() { GlobalData::StoreFirstStage(world().prefs(), 3); }

// --- steps ------------------------------------------------------------------------------

void IntroMenuScript::LoadToggleConfigData() {
    GlobalData::ShowSettings(
        {ToggleBGMOn, ToggleBGMOff, ToggleSoundOn, ToggleSoundOff, ToggleVibrationOn, ToggleVibrationOff});
}

void IntroMenuScript::CheckESCButton() {
    // On every panel: the back key leaves the game, it never steps back to the main menu.
    if (world().input().buttonDown("Cancel")) ButtonQuit();
}
