#pragma once
/// The controller of a game in "GameScene": progress, stage start, the frame loop with its
/// spawn timer, enemy spawning, power-up timers and the head-up icons, the in-game menu and
/// the stage's result and reward panels. One class; each subsystem's operations live in a
/// file of their own: GameManagerStage.cpp (life cycle, frame loop, stage start, progress),
/// GameManagerSpawn.cpp (schedule and waves), GameManagerPowerUps.cpp (power-up timers and
/// icons), GameManagerStageEnd.cpp (stage end, respawn, game over), GameManagerMenu.cpp (the
/// in-game menu and settings), GameManagerResult.cpp (result and reward panels).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "src/game/Spawn.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

class ObjectManager;
class PlayerScript;

class GameManager : public engine::Behaviour {
public:
    /// The stage's phases as `bossStat` stores them (the stored integers are part of the
    /// contract with the ship, the bosses and the shots, which set and read them).
    enum BossPhase : std::int32_t {
        kNoBoss = 0,  ///< waves only, no boss yet
        kBossFight = 1,  ///< a boss or the station is on screen
        kBossDestroyed = 2,  ///< the boss is down; the stage end is under way
        kStageCleared = 3,  ///< the stage is cleared; the result panel follows
    };

    static GameManager* instance;  ///< the live controller (set on creation)

    // References set in the scene.
    engine::Text* scoreText = nullptr;  ///< the running score on the HUD
    engine::Text* stageText = nullptr;  ///< the stage line of the HUD
    ObjectManager* objectManager = nullptr;  ///< the object pools
    engine::GameObject* player = nullptr;  ///< the ship (PlayerScript and a rigid body)
    engine::GameObject* enemyStation = nullptr;  ///< the space-station boss (not pooled)
    engine::GameObject* enemyCenter = nullptr;  ///< the station's core
    engine::GameObject* randomBG = nullptr;  ///< the random background, restarted each stage
    std::vector<engine::Image*> lifeImage;  ///< the life icons, at least 3
    std::vector<engine::Image*> boomImage;  ///< the bomb icons, at least 3
    engine::GameObject* boomButtonSet = nullptr;  ///< the on-screen bomb button
    std::vector<engine::Transform*> spawnPoints;  ///< where waves appear, indexed 0..8
    engine::Animator* stageAnim = nullptr;  ///< the stage banner (its object carries a Text)
    engine::Animator* fadeAnim = nullptr;  ///< the full-screen fade
    engine::GameObject* laserBlue = nullptr;  ///< the ship's blue beam
    engine::GameObject* laserRed = nullptr;  ///< the ship's red beam
    engine::GameObject* shield = nullptr;  ///< the ship's shield
    engine::GameObject* bombEffect = nullptr;  ///< the bomb's flash, handed to every spawned ship
    engine::GameObject* menuSet = nullptr;  ///< the in-game menu panel
    engine::GameObject* MainMenuSet = nullptr;  ///< the menu's main page
    engine::GameObject* ConfigMenuSet = nullptr;  ///< the menu's settings page
    engine::GameObject* InitMenuSet = nullptr;  ///< the menu's reset-progress confirmation
    engine::GameObject* ToggleBGMOn = nullptr;  ///< music on (a toggle)
    engine::GameObject* ToggleBGMOff = nullptr;  ///< music off (a toggle)
    engine::GameObject* ToggleSoundOn = nullptr;  ///< sound on (a toggle)
    engine::GameObject* ToggleSoundOff = nullptr;  ///< sound off (a toggle)
    engine::GameObject* ToggleVibrationOn = nullptr;  ///< vibration on (a toggle)
    engine::GameObject* ToggleVibrationOff = nullptr;  ///< vibration off (a toggle)
    engine::GameObject* achieveText = nullptr;  ///< the title over both result panels
    engine::GameObject* achieveMenu = nullptr;  ///< the result panel offering the rewarded ad
    engine::Text* hitRatioText = nullptr;  ///< hit ratio line of `achieveMenu`
    engine::Text* stageScoreText = nullptr;  ///< stage score line of `achieveMenu`
    engine::GameObject* adBG = nullptr;  ///< the blinking ad banner of `achieveMenu`
    engine::GameObject* achieveMenuNoAd = nullptr;  ///< the result panel without the ad offer
    engine::Text* hitRatioNoAdText = nullptr;  ///< hit ratio line of `achieveMenuNoAd`
    engine::Text* stageScoreNoAdText = nullptr;  ///< stage score line of `achieveMenuNoAd`
    engine::GameObject* RewardTitle = nullptr;  ///< the reward panel's title
    engine::GameObject* RewardMenu = nullptr;  ///< the reward panel's body
    engine::Text* replayText = nullptr;  ///< the settings page's save-replay caption

    // Score and lives.
    float coin = 0.0f;  ///< the running score, saved as "Score"
    float oldcoin = 0.0f;  ///< a second score kept only by the menu's save and load buttons
    float energy = 0.0f;  ///< lives left as the controller sees them; 0 starts the game over

    // Stage flow.
    std::int32_t stage = 0;  ///< the current stage, 0 for the first (shown as stage + 1)
    std::int32_t bossStat = kNoBoss;  ///< the stage's phase, a BossPhase
    std::int32_t bossDieStep = 0;  ///< step of the boss-death watchdog, 0..3
    float bossDieTime = 0.0f;  ///< seconds counted by the watchdog
    std::int32_t playerDieStep = 0;  ///< step of the game-over chain, 0..3
    float playerDieTime = 0.0f;  ///< seconds counted by the game-over chain

    // Spawn schedule.
    std::vector<std::string> enemyObjs;  ///< pool kinds of the 18 ship codes, in code order
    std::vector<std::string> astroidObjs;  ///< pool kinds of the 4 asteroid codes
    std::vector<Spawn> spawnList;  ///< the stage's schedule
    std::int32_t spawnIndex = 0;  ///< the next entry of `spawnList` to spawn
    bool spawnEnd = false;  ///< every entry has been spawned
    bool spawnReady = false;  ///< the schedule may start (3 s after it was built)
    float maxSpawnDelay = 0.0f;  ///< seconds to wait before the next spawn
    float curSpawnDelay = 0.0f;  ///< seconds since the last spawn
    std::int32_t countFastSpawn = 0;  ///< extra fast waves still allowed this stage

    // Power-up timers.
    float rocketTime = 0.0f;  ///< seconds into the rocket power-up
    float laserBlueTime = 0.0f;  ///< seconds into the blue beam
    float laserRedTime = 0.0f;  ///< seconds into the red beam
    float shieldTime = 0.0f;  ///< seconds into the shield
    bool flagRocketTime = false;  ///< the rocket power-up runs
    bool flagLaserBlueTime = false;  ///< the blue beam runs
    bool flagLaserRedTime = false;  ///< the red beam runs
    bool flagShieldTime = false;  ///< the shield runs
    float maxRocketTime = 60.0f;  ///< rocket duration, seconds
    float maxLaserBlueTime = 20.0f;  ///< blue beam duration (20 or 40, set each stage)
    float maxLaserRedTime = 20.0f;  ///< red beam duration (20 or 40, set each stage)
    float maxShieldTime = 20.0f;  ///< shield duration (20 or 40, set each stage)
    bool toggleDelay = false;  ///< the red beam is in the shown half of its pulse
    float laserRedDelay = 0.0f;  ///< seconds into the current red-beam pulse half

    void onCreate() override;
    void onEnable() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void CheckEnergy(float lifeCount);
    void AddScore(float item);
    void StageUpdate();
    void StageStart();
    void GameInfoSave();
    void GameInfoLoad();

    /// The number of fast waves a stage allows.
    std::int32_t MakeShowTimeLogic();
    /// Lets the schedule start (3 s after it was built).
    void SpawnOK();

    void InitRocketTime();
    void InitLaserBlueTime();
    void InitLaserRedTime();
    void InitShieldTime();
    void UpdateLifeIcon(int life);
    void UpdateBoomIcon(int boomCount);
    void BoomButtonControl(int Count);
    /// The bomb button's operation.
    void BoomTriggerButton();

    // Stage end, respawn and game over.
    /// The boss is down (the caller has set `bossStat` to 2): the ship stops 5 s later and
    /// flies out, or, when the ship is gone, the stage is cleared 1 s later.
    void StageEnd();
    /// Stops the ship and ends both beams and the shield; it flies out 3 s later.
    void StageEnd2();
    /// Sends the ship off to the right; the stage is cleared 5 s later.
    void PlayerGo();
    /// Clears the stage: `bossStat` 3, the CLEAR banner, and the result panel 6 s later.
    void StageEndDo();
    /// Brings the ship back 2 s after a lost life (or ends the stage if the boss fell meanwhile).
    void RespwanPlayer();
    void RespwanPlayerDo();
    /// Brings the ship back 2 s after the stage was closed.
    void RespwanPlayer2();
    void RespwanPlayerDo2();
    /// Leaves the result panel: the next stage (index 998 wraps to 0) starts 2 s later.
    void CloseThisStage();

    // In-game menu: the actions of its controls.
    /// The pause control: opens the menu with the game frozen, or closes it and plays on.
    /// Does nothing while the full result panel or the reward panel shows.
    void MenuActive();
    /// The continue controls: close the menu and play on.
    void GameContinue();
    void ButtonContinue();
    /// The settings page, its toggles set from the current settings.
    void GameConfig();
    void DoBGMOn();
    void DoBGMOff();
    void DoSoundOn();
    void DoSoundOff();
    void DoVibrationOn();
    void DoVibrationOff();
    /// Saves the replay of this run so far beside the preference store (for bug reports).
    void SaveReplay();
    /// Lets the player choose a replay file to watch in place of this run (in a browser).
    void WatchReplay();
    /// Stores the settings and returns to the main page.
    void ConfigOK();
    /// Stores the settings and asks whether to reset the progress.
    void ConfigInit();
    /// Resets the progress and starts the game again from the first stage.
    void InitYes();
    void InitNo();
    /// Stores the first stage with no score, 3 bombs and power 1.
    void GameInfoInitial();
    /// Save the progress and quit.
    void GameExit();
    void ButtonQuit();
    /// Quits without saving.
    void GameQuit();
    /// The score record: save closes the menu without touching the time scale; load does
    /// nothing without a saved record.
    void ButtonSave();
    void ButtonLoad();

    // Result and reward panels.
    /// Open the result panel, with or without the advertisement offer; a panel already shown
    /// ignores the request.
    void AchieveMenuSet();
    void AchieveMenuNoAdSet();
    /// The continue controls of the two result panels: an interstitial when its cool-down
    /// allows, then the next stage.
    void AchieveContinue();
    void AchieveNoAdContinue();
    /// The banner's blink: hidden 0.5 s, shown 0.5 s, forever. Created, not started.
    engine::Routine BlinkBanner();

    /// The type code of a schedule letter: 0..3 asteroids, 4..21 ships, 22 the station.
    static int SpawnCode(std::string_view letter);

private:
    friend class GameManagerProbe;  // tests drive the private steps

    engine::RoutineHandle coroutine;  ///< the running banner blink, if any

    PlayerScript* ship() const;
    /// Puts the ship back at its start, at rest, active, ready to fly and with 3 bombs.
    void returnShip(PlayerScript& s);
    /// Plays the stage banner with "STAGE n" over `word` ("START", "CLEAR").
    void showStageBanner(const char* word);

    // Schedule.
    void readSpawnFile();
    void makeRandomSpawnData();
    void SpawnEnemy();
    void SpawnAsteroid(int code, int point);
    void SpawnStation(int point);
    void SpawnShip(int code, int point);
    void BossAlarm();

    // Power-ups.
    void LoadItemMaxTime();
    void CheckRocketTime();
    void CheckLaserBlueTime();
    void CheckLaserRedTime();
    void CheckShieldTime();
    void LaserAttackStop();
    void disableShield();

    // Menu and result panel.
    void CheckESCButton();
    /// The app left the screen: the menu opens with the game frozen, as the pause control
    /// opens it, so coming back never lands in live play.
    void CheckBackground();
    /// Closes the menu and plays on; its next opening shows the main page.
    void CloseMenu();
    void LoadToggleConfigData();
    void CheckReward();
    void RewardPanelDisp();
    void RewardPanelClose();
    void StartMethod();
    void StopMethod();

    // Stage end and game over.
    void CheckPlayerDie();
    /// The run ends here (game over, SAVE & QUIT): it enters the score table once, with its
    /// score and stage, and the shared data keeps it for the ending screen.
    void EnterRun();
    bool runEntered_ = false;  ///< this scene's run has entered the table
    void GotoEndScene();
    void initBossDieCheck();
    void CheckBossDie();
};
