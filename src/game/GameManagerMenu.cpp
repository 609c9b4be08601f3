// The in-game menu: its three pages, the pause control and the back key, the settings, the
// progress reset, quitting, and the small score record of the save and load buttons.

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/shared/BgmManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

bool shown(const engine::GameObject* o) { return o && o->activeInHierarchy(); }

void show(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

/// Sets a toggle from code: its action does not run.
void setToggle(engine::GameObject* carrier, bool on) {
    if (!carrier) return;
    if (auto* t = carrier->getComponent<engine::Toggle>()) t->setIsOn(on);
}

}  // namespace

// --- opening and closing ------------------------------------------------------------------

void GameManager::MenuActive() {
    if (shown(RewardMenu) || shown(achieveMenu)) return;
    if (!menuSet) return;
    const bool open = !menuSet->activeSelf();
    menuSet->setActive(open);
    world().setTimeScale(open ? 0.0f : 1.0f);
}

void GameManager::CheckESCButton() {
    if (shown(RewardMenu) || shown(achieveMenu) || shown(achieveMenuNoAd)) return;
    if (!world().input().buttonDown("Cancel") || !menuSet) return;
    if (!menuSet->activeSelf()) {
        // The game keeps running behind a menu opened with the back key.
        menuSet->setActive(true);
        return;
    }
    menuSet->setActive(false);
    world().setTimeScale(1.0f);
    show(MainMenuSet, true);
    show(ConfigMenuSet, false);
    show(InitMenuSet, false);
}

void GameManager::GameContinue() {
    world().setTimeScale(1.0f);
    show(menuSet, false);
}

void GameManager::ButtonContinue() { GameContinue(); }

// --- settings page ------------------------------------------------------------------------

void GameManager::GameConfig() {
    show(MainMenuSet, false);
    LoadToggleConfigData();
    show(ConfigMenuSet, true);
}

void GameManager::LoadToggleConfigData() {
    const GlobalData* data = GlobalData::instance;
    if (!data) return;
    setToggle(ToggleBGMOn, data->flagBGMOn);
    setToggle(ToggleBGMOff, !data->flagBGMOn);
    setToggle(ToggleSoundOn, data->flagSoundOn);
    setToggle(ToggleSoundOff, !data->flagSoundOn);
    setToggle(ToggleVibrationOn, data->flagVibrationOn);
    setToggle(ToggleVibrationOff, !data->flagVibrationOn);
}

void GameManager::DoBGMOn() {
    if (GlobalData* data = GlobalData::instance) data->flagBGMOn = true;
    const int track = world().random().range(0, 2);
    if (BgmManager::instance) BgmManager::instance->PlayBGM(track);
}

void GameManager::DoBGMOff() {
    if (GlobalData* data = GlobalData::instance) data->flagBGMOn = false;
    if (BgmManager::instance) BgmManager::instance->StopBGM();
}

void GameManager::DoSoundOn() {
    if (GlobalData* data = GlobalData::instance) data->flagSoundOn = true;
}

void GameManager::DoSoundOff() {
    if (GlobalData* data = GlobalData::instance) data->flagSoundOn = false;
    if (SoundManager::instance) SoundManager::instance->StopSound();
}

void GameManager::DoVibrationOn() {
    if (GlobalData* data = GlobalData::instance) data->flagVibrationOn = true;
}

void GameManager::DoVibrationOff() {
    if (GlobalData* data = GlobalData::instance) data->flagVibrationOn = false;
}

void GameManager::ConfigOK() {
    if (GlobalData* data = GlobalData::instance) data->ConfigSave();
    show(ConfigMenuSet, false);
    show(MainMenuSet, true);
}

void GameManager::ConfigInit() {
    if (GlobalData* data = GlobalData::instance) data->ConfigSave();
    show(ConfigMenuSet, false);
    show(InitMenuSet, true);
}

// --- resetting the progress ---------------------------------------------------------------

void GameManager::InitYes() {
    GameInfoInitial();
    show(InitMenuSet, false);
    show(menuSet, false);
    show(MainMenuSet, true);
    world().setTimeScale(1.0f);
    world().loadScene("GameScene");
}

void GameManager::InitNo() {
    show(InitMenuSet, false);
    show(MainMenuSet, true);
}

void GameManager::GameInfoInitial() {
    stage = 0;
    coin = 0;
    if (PlayerScript* s = ship()) {
        s->boomCount = 3;
        s->power = 1;
    }
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("Stage", 0);
    prefs.setFloat("Score", 0.0f);
    prefs.setInt("Boom", 3);
    prefs.setInt("Power", 1);
    prefs.flush();
}

// --- quitting -----------------------------------------------------------------------------

void GameManager::GameExit() {
    world().setTimeScale(1.0f);
    GameInfoSave();
    world().quit();
}

void GameManager::ButtonQuit() { GameExit(); }

void GameManager::GameQuit() {
    world().log("game quit!!!");
    world().quit();
}

// --- score record -------------------------------------------------------------------------

void GameManager::ButtonSave() {
    engine::Prefs& prefs = world().prefs();
    prefs.setFloat("Coin", coin);
    prefs.setFloat("OldCoin", oldcoin);
    prefs.setFloat("Energy", energy);
    prefs.flush();
    // A menu opened with the pause control leaves the game frozen: the pause control (shown
    // as "play" then) is the way on.
    show(menuSet, false);
}

void GameManager::ButtonLoad() {
    engine::Prefs& prefs = world().prefs();
    if (!prefs.hasKey("Coin")) return;
    coin = prefs.getFloat("Coin");
    oldcoin = prefs.getFloat("OldCoin");
    energy = prefs.getFloat("Energy");
    if (scoreText) scoreText->setText(formatN0(coin));
    if (energy < 0) energy = 0;
    show(menuSet, false);
}
