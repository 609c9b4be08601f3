#include "src/screens/IntroMenuScript.h"

#include "engine/Replay.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/pilot/Pilot.h"
#include "src/screens/BestRecord.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"

namespace {

void show(engine::GameObject* panel, bool on) {
    if (panel) panel->setActive(on);
}

/// Sets a toggle from code: its action does not run.
void setToggle(engine::GameObject* carrier, bool on) {
    if (!carrier) return;
    if (auto* t = carrier->getComponent<engine::Toggle>()) t->setIsOn(on);
}

}  // namespace

void IntroMenuScript::start() {
    // The very first run writes the default settings here.
    if (GlobalData* data = GlobalData::instance) data->ConfigLoad();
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
    if (in.touchCount() > 0 || in.buttonDown("Cancel")) {
        idleTime = 0.0f;
        return;
    }
    idleTime += world().time().unscaledDeltaTime();
    if (idleTime < demoAfter) return;
    idleTime = 0.0f;
    world().instantiate(demoPilot, {});
}

void IntroMenuScript::ShowBest() {
    if (bestText) bestText->setText(BestRecord::Load(world().prefs()).Line());
}

// --- main menu --------------------------------------------------------------------------

void IntroMenuScript::ButtonStart() { world().loadScene("GameScene"); }

void IntroMenuScript::GameStart() { ButtonStart(); }

void IntroMenuScript::ButtonInit() {
    world().log("ButtonInit");
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("Stage", 0);
    prefs.setFloat("Score", 0.0f);
    prefs.setInt("Boom", 0);  // a new game from here starts without bombs, unlike a reset
    prefs.setInt("Power", 1);
    prefs.flush();
    world().loadScene("GameScene");
}

void IntroMenuScript::ButtonQuit() {
    world().log("ButtonQuit");
    world().quit();
}

void IntroMenuScript::GameExit() { world().quit(); }

void IntroMenuScript::SaveReplay() {
    auto* recorder = world().module<engine::ReplayRecorder>();
    const bool saved = recorder && !recorder->saveLastRun(world()).empty();
    if (!recorder) world().log("Replay not saved: this run records none");
    if (replayText) replayText->setText(saved ? "REPLAY SAVED" : "NOT SAVED");
}

void IntroMenuScript::GameConfig() {
    show(MainMenuSet, false);
    LoadToggleConfigData();
    show(ConfigMenuSet, true);
}

// --- settings panel ----------------------------------------------------------------------

void IntroMenuScript::DoBGMOn() {
    if (GlobalData* data = GlobalData::instance) data->flagBGMOn = true;
    if (BgmManager::instance) BgmManager::instance->PlayBGM(0);
}

void IntroMenuScript::DoBGMOff() {
    if (GlobalData* data = GlobalData::instance) data->flagBGMOn = false;
    if (BgmManager::instance) BgmManager::instance->StopBGM();
}

void IntroMenuScript::DoSoundOn() {
    if (GlobalData* data = GlobalData::instance) data->flagSoundOn = true;
}

void IntroMenuScript::DoSoundOff() {
    if (GlobalData* data = GlobalData::instance) data->flagSoundOn = false;
}

void IntroMenuScript::DoVibrationOn() {
    if (GlobalData* data = GlobalData::instance) data->flagVibrationOn = true;
}

void IntroMenuScript::DoVibrationOff() {
    if (GlobalData* data = GlobalData::instance) data->flagVibrationOn = false;
}

void IntroMenuScript::ConfigOK() {
    if (GlobalData* data = GlobalData::instance) data->ConfigSave();
    show(ConfigMenuSet, false);
    show(MainMenuSet, true);
}

void IntroMenuScript::ConfigInit() {
    if (GlobalData* data = GlobalData::instance) data->ConfigSave();
    show(ConfigMenuSet, false);
    show(InitMenuSet, true);
}

// --- confirmation panel ------------------------------------------------------------------

void IntroMenuScript::InitYes() {
    GameInfoInitial();
    show(InitMenuSet, false);
    show(MainMenuSet, true);
}

void IntroMenuScript::InitNo() {
    show(InitMenuSet, false);
    show(MainMenuSet, true);
}

void IntroMenuScript::GameInfoInitial() {
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("Stage", 0);
    prefs.setFloat("Score", 0.0f);
    prefs.setInt("Boom", 3);
    prefs.setInt("Power", 1);
    prefs.flush();
}

// --- steps ------------------------------------------------------------------------------

void IntroMenuScript::LoadToggleConfigData() {
    const GlobalData* data = GlobalData::instance;
    if (!data) return;
    setToggle(ToggleBGMOn, data->flagBGMOn);
    setToggle(ToggleBGMOff, !data->flagBGMOn);
    setToggle(ToggleSoundOn, data->flagSoundOn);
    setToggle(ToggleSoundOff, !data->flagSoundOn);
    setToggle(ToggleVibrationOn, data->flagVibrationOn);
    setToggle(ToggleVibrationOff, !data->flagVibrationOn);
}

void IntroMenuScript::CheckESCButton() {
    // On every panel: the back key leaves the game, it never steps back to the main menu.
    if (world().input().buttonDown("Cancel")) ButtonQuit();
}
