// The controller's spine: its life cycle, the frame loop, the score and stage displays,
// the stage start and the saved progress. The menu, the panels and the stage end have
// files of their own.

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/screens/BestRecord.h"
#include "src/shared/BgmManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"

// Holds the running game's state and drives it frame by frame: timed effects, menu keys, the death
// and boss watchers and the reward check come first, then the wave clock that calls SpawnEnemy. At
// start the saved progress is loaded before StageStart, because the stage number decides which
// schedule is built. StageStart runs again for later stages, so it also clears what the previous
// one left behind.
GameManager* GameManager::instance = nullptr;

// --- life cycle -----------------------------------------------------------------------

void GameManager::onCreate() {
    instance = this;
    enemyObjs = {"Enemy0", "Enemy1", "Enemy2", "Enemy3", "Enemy15", "Enemy16", "Enemy17", "Enemy4",  "Enemy5",
                 "Enemy6", "Enemy7", "Enemy8", "Enemy9", "Enemy10", "Enemy11", "Enemy12", "Enemy13", "Enemy14"};
    astroidObjs = {"Astroid0", "Astroid1", "Astroid2", "Astroid3"};
    spawnList.clear();
}

void GameManager::onEnable() { playerDieStep = 0; }

void GameManager::start() {
    const int track = world().random().range(0, 2);
    if (BgmManager::instance) BgmManager::instance->PlayBGM(track);
    GameInfoLoad();
    // Must not be 0 here: CheckPlayerDie takes an energy of 0 as the last life lost and begins the
    // game-over chain.
    energy = 3;
    AddScore(0);
    StageStart();
}

void GameManager::onDestroy() {
    // Another controller may have taken over the pointer by now, and its claim must survive.
    if (instance == this) instance = nullptr;
}

void GameManager::update() {
    if (flagRocketTime) CheckRocketTime();
    if (flagLaserBlueTime) CheckLaserBlueTime();
    if (flagLaserRedTime) CheckLaserRedTime();
    if (flagShieldTime) CheckShieldTime();
    CheckESCButton();
    CheckBackground();
    CheckPlayerDie();
    CheckBossDie();
    CheckReward();

    curSpawnDelay += world().time().deltaTime();
    // The clock also runs during the start wait, so a short first delay may be over once
    // spawnReady is set. Resetting to 0 drops any overshoot, which limits a frame to one wave.
    if (curSpawnDelay >= maxSpawnDelay && !spawnEnd && spawnReady) {
        curSpawnDelay = 0;
        SpawnEnemy();
    }
}

PlayerScript* GameManager::ship() const { return player ? player->getComponent<PlayerScript>() : nullptr; }

// --- score, stage, progress -----------------------------------------------------------

void GameManager::CheckEnergy(float lifeCount) { energy = lifeCount > 0 ? lifeCount : 0; }

void GameManager::AddScore(float item) {
    coin += item;
    if (scoreText) scoreText->setText(formatN0(coin));
}

void GameManager::StageUpdate() {
    if (stageText) stageText->setText("STAGE " + formatN0(static_cast<double>(stage) + 1));
}

void GameManager::showStageBanner(const char* word) {
    if (!stageAnim) return;
    stageAnim->setTrigger("On");
    // Widened before the 1 is added, so the sum cannot overflow for a huge saved stage.
    if (auto* banner = stageAnim->gameObject().getComponent<engine::Text>())
        banner->setText(fmt::format("STAGE {}\n{}", static_cast<std::int64_t>(stage) + 1, word));
}

void GameManager::StageStart() {
    if (randomBG) {
        randomBG->setActive(false);
        randomBG->setActive(true);
    }
    bossStat = kNoBoss;
    // The watcher rests in its last step after forcing a fly-out; without this reset it would
    // ignore the next boss.
    initBossDieCheck();
    LoadItemMaxTime();
    if (GlobalData* data = GlobalData::instance) {
        // A flag left over from the last stage would make CheckReward open the reward panel in
        // this one.
        data->flagRewardPanelOnGameScene = false;
        data->ClearStageAchieve();
    }
    GameInfoSave();
    // The icons and the button follow the stock the save has just refilled.
    if (PlayerScript* s = ship()) UpdateBoomIcon(s->boomCount);
    StageUpdate();
    showStageBanner("START");
    if (fadeAnim) fadeAnim->setTrigger("In");
    if (stage <= 0) readSpawnFile();
    else makeRandomSpawnData();
    countFastSpawn = stage >= 10 ? MakeShowTimeLogic() : 0;
}

void GameManager::GameInfoSave() {
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("Stage", stage);
    prefs.setFloat("Score", coin);
    PlayerScript* s = ship();
    // Saving also changes the live ship: bombs go back to 3 and a power of 4 or more drops to 3,
    // so a stage begins with the same values a reload would give.
    if (s) s->boomCount = 3;
    prefs.setInt("Boom", 3);
    if (s && s->power >= 4) s->power = 3;
    prefs.setInt("Power", s ? s->power : 1);
    prefs.flush();
    BestRecord::Note(prefs, coin, stage);
}

void GameManager::GameInfoLoad() {
    engine::Prefs& prefs = world().prefs();
    // The "Stage" key alone decides whether a save exists. The values are then checked one by one:
    // a negative stage or score becomes 0, a bomb count outside 0 to 2 becomes 3, and a power
    // outside 0 to 6 becomes 1.
    if (prefs.hasKey("Stage")) {
        stage = std::max(prefs.getInt("Stage"), 0);
        const float score = prefs.getFloat("Score");
        coin = score > 0 ? score : 0;
        const std::int32_t boom = prefs.getInt("Boom");
        const std::int32_t power = prefs.getInt("Power");
        if (PlayerScript* s = ship()) {
            s->boomCount = boom >= 0 && boom <= 2 ? boom : 3;
            s->power = power >= 0 && power <= 6 ? power : 1;
            UpdateBoomIcon(s->boomCount);
        }
    } else {
        GameInfoInitial();
    }
}
