// The in-game menu: its three pages, the pause control and the back key, the settings, the
// progress reset, quitting, and the small score record of the save and load buttons.

#include "engine/World.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/game/MenuNotice.h"
#include "src/player/PlayerScript.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Options.h"
#include "src/shared/Show.h"
#include "src/shared/SoundManager.h"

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
    CloseMenu();
}

void GameManager::CheckBackground() {
    if (!world().input().buttonDown(engine::kBackgroundButton) || !menuSet) return;
    // A result or reward panel holds the game still already and waits for its own tap.
    if (shown(RewardMenu) || shown(achieveMenu) || shown(achieveMenuNoAd)) return;
    menuSet->setActive(true);
    world().setTimeScale(0.0f);
}

void GameManager::CloseMenu() {
    show(menuSet, false);
    world().setTimeScale(1.0f);
    show(MainMenuSet, true);
    show(ConfigMenuSet, false);
    show(InitMenuSet, false);
    show(Options::instance ? Options::instance->optionsPage : nullptr, false);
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
    if (replayText) replayText->setText("SAVE REPLAY");
    show(ConfigMenuSet, true);
}

void GameManager::LoadToggleConfigData() {
    GlobalData::ShowSettings(
        {ToggleBGMOn, ToggleBGMOff, ToggleSoundOn, ToggleSoundOff, ToggleVibrationOn, ToggleVibrationOff});
}

// In play the music comes back with one of the three stage tracks.
void GameManager::DoBGMOn() { GlobalData::SetBGM(true, world().random().range(0, 2)); }
void GameManager::DoBGMOff() { GlobalData::SetBGM(false, 0); }
void GameManager::DoSoundOn() { GlobalData::SetSound(true); }

void GameManager::DoSoundOff() {
    GlobalData::SetSound(false);
    if (SoundManager::instance) SoundManager::instance->StopSound();
}

void GameManager::DoVibrationOn() { GlobalData::SetVibration(true); }
void GameManager::DoVibrationOff() { GlobalData::SetVibration(false); }

void GameManager::SaveReplay() { GlobalData::SaveReplay(world(), replayText); }
void GameManager::WatchReplay() { GlobalData::WatchReplay(world()); }

void GameManager::ConfigOK() {
    GlobalData::SaveSettings();
    show(ConfigMenuSet, false);
    show(MainMenuSet, true);
}

void GameManager::ConfigInit() {
    GlobalData::SaveSettings();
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
    GlobalData::StoreFirstStage(world().prefs(), 3);
}

// --- quitting -----------------------------------------------------------------------------

void GameManager::GameExit() {
    world().setTimeScale(1.0f);
    EnterRun();  // before the save raises the best record, so a new best is seen as one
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
    MenuNotice::Say("score saved");
    // A menu opened with the pause control leaves the game frozen: the pause control (shown
    // as "play" then) is the way on.
    show(menuSet, false);
}

void GameManager::ButtonLoad() {
    engine::Prefs& prefs = world().prefs();
    if (!prefs.hasKey("Coin")) {
        MenuNotice::Say("no saved score yet");
        return;
    }
    coin = prefs.getFloat("Coin");
    oldcoin = prefs.getFloat("OldCoin");
    energy = prefs.getFloat("Energy");
    if (scoreText) scoreText->setText(formatN0(coin));
    if (energy < 0) energy = 0;
    MenuNotice::Say("saved score restored");
    show(menuSet, false);
}
