/*
 * Holds the settings and stage counters that outlive a scene, with static calls that forward to
 * the one live instance. Settings go from the store into three flags, and the switches change just
 * those flags until a save writes them back. Stage counters are cleared, added to as play goes on,
 * and turned into a hit percentage. Two cool-downs run as routines, each raising its own flag
 * until its wait is over.
 */
#include "src/shared/GlobalData.h"

#include <cmath>

#include "engine/Replay.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/screens/BestRecord.h"
#include "src/shared/BgmManager.h"

GlobalData* GlobalData::instance = nullptr;

void GlobalData::onCreate() {
    if (instance && instance != this) {
        // The title screen's copy already lives on; this scene's copy is not needed.
        world().destroy(gameObject());
        // The static pointer stays with the surviving copy, and the check in onDestroy keeps this
        // copy's end from clearing it.
        return;
    }
    instance = this;
    gameObject().setSurvivesSceneLoad(true);
    // Another game on the same store may have gone further: its record stays.
    BestRecord::KeepHighestOnDisk(world().prefs());
}

void GlobalData::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GlobalData::ConfigLoad() {
    engine::Prefs& prefs = world().prefs();
    // The BGM key stands for the whole group: once it exists, no first settings are written, so
    // the player's choices are not reset at the next start.
    if (!prefs.hasKey("BGM")) {
        StoreFirstSettings(prefs);
        prefs.flush();
    }
    ConfigRead();
    configLoaded_ = true;
}

void GlobalData::ConfigRead() {
    const engine::Prefs& prefs = world().prefs();
    if (!prefs.hasKey("BGM")) {
        flagBGMOn = flagSoundOn = flagVibrationOn = true;  // what the first run writes
        return;
    }
    // Only a stored 1 counts as on; 0 or any other number reads as off.
    flagBGMOn = prefs.getInt("BGM") == 1;
    flagSoundOn = prefs.getInt("Sound") == 1;
    flagVibrationOn = prefs.getInt("Vib") == 1;
}

void GlobalData::ConfigSave() {
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("BGM", flagBGMOn ? 1 : 0);
    prefs.setInt("Sound", flagSoundOn ? 1 : 0);
    prefs.setInt("Vib", flagVibrationOn ? 1 : 0);
    prefs.flush();
}

// Overwrites the stored settings whatever they were, and sets the flags to match so that memory
// and store agree without a reread.
void GlobalData::ConfigInitial() {
    engine::Prefs& prefs = world().prefs();
    StoreFirstSettings(prefs);
    prefs.flush();
    flagBGMOn = true;
    flagSoundOn = true;
    flagVibrationOn = true;
}

namespace {

void setToggle(engine::GameObject* carrier, bool on) {
    if (!carrier) return;
    if (auto* t = carrier->getComponent<engine::Toggle>()) t->setIsOn(on);
}

}  // namespace

void GlobalData::ShowSettings(const SettingsToggles& page) {
    if (!instance) return;
    setToggle(page.bgmOn, instance->flagBGMOn);
    // Each off toggle gets the opposite of its on toggle, so one of the pair is lit, not both.
    setToggle(page.bgmOff, !instance->flagBGMOn);
    setToggle(page.soundOn, instance->flagSoundOn);
    setToggle(page.soundOff, !instance->flagSoundOn);
    setToggle(page.vibrationOn, instance->flagVibrationOn);
    setToggle(page.vibrationOff, !instance->flagVibrationOn);
}

void GlobalData::SetBGM(bool on, int track) {
    // The flag must change first, since PlayBGM starts nothing while music is off. It changes in
    // memory only; SaveSettings stores it.
    if (instance) instance->flagBGMOn = on;
    if (!BgmManager::instance) return;
    if (on) BgmManager::instance->PlayBGM(track);
    else BgmManager::instance->StopBGM();
}

void GlobalData::SetSound(bool on) {
    if (instance) instance->flagSoundOn = on;
}

void GlobalData::SetVibration(bool on) {
    if (instance) instance->flagVibrationOn = on;
}

void GlobalData::SaveSettings() {
    if (instance) instance->ConfigSave();
}

void GlobalData::StoreFirstSettings(engine::Prefs& prefs) {
    prefs.setInt("BGM", 1);
    prefs.setInt("Sound", 1);
    prefs.setInt("Vib", 1);
}

void GlobalData::StoreFirstStage(engine::Prefs& prefs, int bombs) {
    prefs.setInt("Stage", 0);
    prefs.setFloat("Score", 0.0f);
    prefs.setInt("Boom", bombs);
    prefs.setInt("Power", 1);
    prefs.flush();
}

void GlobalData::SaveReplay(engine::World& w, engine::Text* caption) {
    auto* recorder = w.module<engine::ReplayRecorder>();
    // An empty result from saveLastRun counts as a failure, and so does a world with no recorder.
    const bool saved = recorder && !recorder->saveLastRun(w).empty();
    if (!recorder) w.log("Replay not saved: this run records none");
    if (caption) caption->setText(saved ? "REPLAY SAVED" : "NOT SAVED");
}

void GlobalData::WatchReplay(engine::World& w) {
    // The same line whether or not a chooser opens (a replay of this run presses it too and
    // opens none), so the run and its replays trace alike.
    w.log("Replay to watch: choosing its file");
    engine::chooseReplayToWatch(w);
}

void GlobalData::ClearStageAchieve() {
    hitRatio = 0.0f;
    stageScore = 0;
    allEnemyNum = 0;
    hitEnemyNum = 0;
}

void GlobalData::UpdateAllEnemy(int Num) { allEnemyNum += Num; }
void GlobalData::UpdateHitEnemy(int Num) { hitEnemyNum += Num; }
void GlobalData::UpdateStageScore(int Num) { stageScore += Num; }

void GlobalData::CountHitEnemy(int Num) {
    if (instance) instance->UpdateHitEnemy(Num);
}

void GlobalData::CountStageScore(int Num) {
    if (instance) instance->UpdateStageScore(Num);
}

int GlobalData::CalcHitRatio() {
    // A stage in which nothing was spawned shows 0, not a division by zero.
    hitRatio = allEnemyNum == 0 ? 0.0f : static_cast<float>(hitEnemyNum) / static_cast<float>(allEnemyNum) * 100.0f;
    // With 2 of 3 enemies hit, hitRatio holds about 66.67 and the caller gets 66.
    return static_cast<int>(std::trunc(hitRatio));
}

engine::Routine GlobalData::CheckCoolTime() {
    flagAdCoolTime = true;
    world().log("Coroutine Start");
    // The routine waits here across frames with the flag raised; the lines below run only when the
    // time is up.
    co_await engine::WaitForSeconds{kCoolTime};
    flagAdCoolTime = false;
    world().log("Coroutine End");
}

// Keeps the handle, which StopCoolTimeMethod needs to end the wait early.
void GlobalData::StartCoolTimeMethod() { coroutine = startRoutine(CheckCoolTime(), "CheckCoolTime"); }

void GlobalData::StopCoolTimeMethod() {
    if (coroutine) stopRoutine(coroutine);
}

// Has its own flag and handle, so that either cool-down can run or stop without touching the
// other.
engine::Routine GlobalData::CheckCoolTimePop() {
    flagAdCoolTimePop = true;
    world().log("CoroutinePop Start");
    co_await engine::WaitForSeconds{kCoolTime};
    flagAdCoolTimePop = false;
    world().log("Coroutinepop End");
}

void GlobalData::StartCoolTimeMethodPop() { coroutinePop = startRoutine(CheckCoolTimePop(), "CheckCoolTimePop"); }

void GlobalData::StopCoolTimeMethodPop() {
    if (coroutinePop) stopRoutine(coroutinePop);
}
