#pragma once
/// The title screen: loads the settings, plays the title music and runs its three panels —
/// the main menu, the settings and the confirmation of a progress reset.

#include "engine/Behaviour.h"
#include "engine/World.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class IntroMenuScript : public engine::Behaviour {
public:
    engine::GameObject* MainMenuSet = nullptr;  ///< start, new game, settings, quit
    engine::GameObject* ConfigMenuSet = nullptr;  ///< the three settings with OK and reset
    engine::GameObject* InitMenuSet = nullptr;  ///< "reset the progress?" yes or no
    engine::GameObject* ToggleBGMOn = nullptr;  ///< carries the music-on toggle
    engine::GameObject* ToggleBGMOff = nullptr;  ///< carries the music-off toggle
    engine::GameObject* ToggleSoundOn = nullptr;  ///< sound effects on
    engine::GameObject* ToggleSoundOff = nullptr;  ///< sound effects off
    engine::GameObject* ToggleVibrationOn = nullptr;  ///< vibration on
    engine::GameObject* ToggleVibrationOff = nullptr;  ///< vibration off
    engine::Text* bestText = nullptr;  ///< the best score and furthest stage
    engine::GameObject* ScoresSet = nullptr;  ///< the score table's panel
    engine::Text* scoresText = nullptr;  ///< the score table's lines
    engine::Template demoPilot;  ///< the pilot of the demonstration that plays when no one does
    float demoAfter = 20.0f;  ///< seconds without a touch before the demonstration
    float idleTime = 0.0f;  ///< seconds since the last touch
    engine::Text* replayText = nullptr;  ///< the save-replay control's caption

    void start() override;
    void update() override;

    // Controls of the main menu.
    void ButtonStart();
    void GameStart();
    void ButtonInit();
    void ButtonQuit();
    void GameExit();
    void GameConfig();
    /// The score table, from the main menu; BACK returns to it.
    void ButtonScores();
    void ScoresBack();
    // Controls of the settings panel.
    /// Saves the replay of this run so far beside the preference store (for bug reports).
    void SaveReplay();
    /// Lets the player choose a replay file to watch in place of this run (in a browser).
    void WatchReplay();
    void DoBGMOn();
    void DoBGMOff();
    void DoSoundOn();
    void DoSoundOff();
    void DoVibrationOn();
    void DoVibrationOff();
    void ConfigOK();
    void ConfigInit();
    // Controls of the confirmation panel.
    void InitYes();
    void InitNo();

    /// Stores the first stage with no score, 3 bombs and power 1.
    void GameInfoInitial();

private:
    void LoadToggleConfigData();
    void CheckESCButton();
    /// Starts the demonstration once no one has touched the screen for `demoAfter` seconds.
    void CheckIdle();
    void ShowBest();
};
