#pragma once
/// The controller of a game in "GameScene": progress, stage start, the frame loop with its
/// spawn timer, enemy spawning, power-up timers and the head-up icons.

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
    /// The live controller (set on creation).
    static GameManager* instance;

    // References set in the scene.
    engine::Text* scoreText = nullptr;
    engine::Text* stageText = nullptr;
    ObjectManager* objectManager = nullptr;
    engine::GameObject* player = nullptr;
    engine::GameObject* enemyStation = nullptr;
    engine::GameObject* enemyCenter = nullptr;
    engine::GameObject* randomBG = nullptr;
    std::vector<engine::Image*> lifeImage;
    std::vector<engine::Image*> boomImage;
    engine::GameObject* boomButtonSet = nullptr;
    std::vector<engine::Transform*> spawnPoints;
    engine::Animator* stageAnim = nullptr;
    engine::Animator* fadeAnim = nullptr;
    engine::GameObject* laserBlue = nullptr;
    engine::GameObject* laserRed = nullptr;
    engine::GameObject* shield = nullptr;
    engine::GameObject* bombEffect = nullptr;
    engine::GameObject* menuSet = nullptr;
    engine::GameObject* MainMenuSet = nullptr;
    engine::GameObject* ConfigMenuSet = nullptr;
    engine::GameObject* InitMenuSet = nullptr;
    engine::GameObject* ToggleBGMOn = nullptr;
    engine::GameObject* ToggleBGMOff = nullptr;
    engine::GameObject* ToggleSoundOn = nullptr;
    engine::GameObject* ToggleSoundOff = nullptr;
    engine::GameObject* ToggleVibrationOn = nullptr;
    engine::GameObject* ToggleVibrationOff = nullptr;
    engine::GameObject* achieveText = nullptr;
    engine::GameObject* achieveMenu = nullptr;
    engine::Text* hitRatioText = nullptr;
    engine::Text* stageScoreText = nullptr;
    engine::GameObject* adBG = nullptr;
    engine::GameObject* achieveMenuNoAd = nullptr;
    engine::Text* hitRatioNoAdText = nullptr;
    engine::Text* stageScoreNoAdText = nullptr;
    engine::GameObject* RewardTitle = nullptr;
    engine::GameObject* RewardMenu = nullptr;

    // Score and lives.
    float coin = 0.0f;
    float oldcoin = 0.0f;
    float energy = 0.0f;

    // Stage flow.
    std::int32_t stage = 0;
    std::int32_t bossStat = 0;
    std::int32_t bossDieStep = 0;
    float bossDieTime = 0.0f;
    std::int32_t playerDieStep = 0;
    float playerDieTime = 0.0f;

    // Spawn schedule.
    std::vector<std::string> enemyObjs;
    std::vector<std::string> astroidObjs;
    std::vector<Spawn> spawnList;
    std::int32_t spawnIndex = 0;
    bool spawnEnd = false;
    bool spawnReady = false;
    float maxSpawnDelay = 0.0f;
    float curSpawnDelay = 0.0f;
    std::int32_t countFastSpawn = 0;

    // Power-up timers.
    float rocketTime = 0.0f;
    float laserBlueTime = 0.0f;
    float laserRedTime = 0.0f;
    float shieldTime = 0.0f;
    bool flagRocketTime = false;
    bool flagLaserBlueTime = false;
    bool flagLaserRedTime = false;
    bool flagShieldTime = false;
    float maxRocketTime = 60.0f;
    float maxLaserBlueTime = 20.0f;
    float maxLaserRedTime = 20.0f;
    float maxShieldTime = 20.0f;
    bool toggleDelay = false;
    float laserRedDelay = 0.0f;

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

    /// The boss is down: the ship's exit, the result panel and the next stage follow.
    void StageEnd();
    /// Brings the ship back after a lost life.
    void RespwanPlayer();

    /// The type code of a schedule letter: 0..3 asteroids, 4..21 ships, 22 the station.
    static int SpawnCode(std::string_view letter);

private:
    friend class GameManagerProbe;  // tests drive the private steps

    PlayerScript* ship() const;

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

    // Menu, result panel, stage end and game over (their steps are added with those screens).
    void CheckESCButton();
    void CheckReward();
    void CheckPlayerDie();
    void initBossDieCheck();
    void CheckBossDie();
};
