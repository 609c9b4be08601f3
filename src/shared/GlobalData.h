#pragma once
/// The settings, stage statistics, reward flags and advertisement cool-downs shared by every
/// screen. Its object survives scene loads; a second copy in a later scene removes itself.

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Prefs;
class Text;
}  // namespace engine

class GlobalData : public engine::Behaviour {
public:
    /// The live instance, or nullptr before the first scene that carries one.
    static GlobalData* instance;

    bool flagBGMOn = false;
    bool flagSoundOn = false;
    bool flagVibrationOn = false;
    std::int32_t allEnemyNum = 0;
    std::int32_t hitEnemyNum = 0;
    float hitRatio = 0.0f;
    std::int32_t stageScore = 0;
    bool flagRewardPanelOnEndScene = false;
    bool flagRewardPanelOnGameScene = false;
    bool flagRewardMoney = false;
    bool flagRewardItems = false;
    bool flagAdCoolTime = false;
    bool flagAdCoolTimePop = false;
    engine::RoutineHandle coroutine;
    engine::RoutineHandle coroutinePop;

    // The run that ended last (game over, SAVE & QUIT), for the ending screen; not stored.
    bool flagLastRun = false;  ///< a run has ended in this session
    float lastRunScore = 0.0f;  ///< its score
    std::int32_t lastRunStage = 0;  ///< the index of the stage it ended in
    bool lastRunNewBest = false;  ///< its score beat the best record
    std::int32_t lastRunPlace = -1;  ///< its place in the score table, 0 first; -1 for none

    void onCreate() override;
    void onDestroy() override;

    void ConfigLoad();
    /// Whether `ConfigLoad` ran in this run: the settings load once, and switches made since
    /// (confirmed or not) hold for the rest of it, whichever screen opens again.
    bool ConfigLoaded() const { return configLoaded_; }
    /// Reads the settings keys into the three flags, an absent group counting as all on,
    /// and writes nothing (a scene opened straight from the command line).
    void ConfigRead();
    void ConfigSave();
    void ConfigInitial();

    // The settings page's controls, which the title screen and the in-game menu share. Each
    // acts on the live instance: a scene without shared data keeps no settings.
    /// The six toggles of a settings page, an on and an off toggle per setting.
    struct SettingsToggles {
        engine::GameObject* bgmOn;  ///< carries the music on toggle
        engine::GameObject* bgmOff;  ///< carries the music off toggle
        engine::GameObject* soundOn;  ///< carries the sound effects on toggle
        engine::GameObject* soundOff;  ///< carries the sound effects off toggle
        engine::GameObject* vibrationOn;  ///< carries the vibration on toggle
        engine::GameObject* vibrationOff;  ///< carries the vibration off toggle
    };
    /// Sets a settings page's toggles from the settings; their actions do not run.
    static void ShowSettings(const SettingsToggles& page);
    /// Switches the music on with `track`, or off, stopping what plays.
    static void SetBGM(bool on, int track);
    static void SetSound(bool on);
    static void SetVibration(bool on);
    /// `ConfigSave` of the live instance.
    static void SaveSettings();
    /// Stores the settings of a first run, music, sound and vibration on (not flushed).
    static void StoreFirstSettings(engine::Prefs& prefs);
    /// Stores the first stage with no score, `bombs` bombs and power 1.
    static void StoreFirstStage(engine::Prefs& prefs, int bombs);
    /// The settings page's SAVE REPLAY: writes the replay of this run so far beside the
    /// preference store (logged) and says on `caption` whether it worked.
    static void SaveReplay(engine::World& w, engine::Text* caption);
    /// The settings page's WATCH REPLAY (offered where the player can choose a file, a
    /// browser): logs the ask and opens the chooser; the replay picked is watched in place of
    /// this run.
    static void WatchReplay(engine::World& w);

    void ClearStageAchieve();
    void UpdateAllEnemy(int Num);
    void UpdateHitEnemy(int Num);
    void UpdateStageScore(int Num);
    /// `UpdateHitEnemy` of the live instance: what every kill calls (a scene without shared
    /// data counts nothing).
    static void CountHitEnemy(int Num);
    /// `UpdateStageScore` of the live instance: what every stage-score gain calls.
    static void CountStageScore(int Num);
    /// Sets `hitRatio` (0 when nothing was spawned) and returns it truncated toward zero.
    int CalcHitRatio();

    /// The reward-ad cool-down: 180 s of game time with `flagAdCoolTime` set. Not started.
    engine::Routine CheckCoolTime();
    void StartCoolTimeMethod();
    void StopCoolTimeMethod();
    /// The interstitial cool-down on `flagAdCoolTimePop`. Not started.
    engine::Routine CheckCoolTimePop();
    void StartCoolTimeMethodPop();
    void StopCoolTimeMethodPop();

    /// Seconds both cool-downs last.
    static constexpr float kCoolTime = 180.0f;

private:
    bool configLoaded_ = false;
};
