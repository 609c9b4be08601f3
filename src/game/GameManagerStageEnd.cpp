// The controller from the boss's fall to the next stage, the ship's returns after a lost
// life, the end of the game, and the two watchers the frame loop runs.

#include "engine/Calendar.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/screens/BestRecord.h"
#include "src/screens/ScoreTable.h"
#include "src/shared/GlobalData.h"

namespace {

constexpr float kFlyOutSpeed = 4.0f;
constexpr engine::Vec3 kShipStart{-3.5f, 0.0f, 0.0f};

// The game-over chain: the fade starts 4 s after the last life, "EndScene" 3 s after that.
constexpr float kGameOverFadeWait = 4.0f;
constexpr float kGameOverSceneWait = 3.0f;
// A boss that has been down this long without the stage clearing forces the fly-out.
constexpr float kBossDieWatch = 15.0f;

void setShipVelocity(engine::GameObject& ship, engine::Vec2 v) {
    if (auto* body = ship.getComponent<engine::Rigidbody>()) body->setVelocity(v);
}

}  // namespace

// --- stage end --------------------------------------------------------------------------

void GameManager::StageEnd() {
    if (player && player->activeSelf()) invoke<&GameManager::StageEnd2>("StageEnd2", 5.0f);
    else invoke<&GameManager::StageEndDo>("StageEndDo", 1.0f);
}

void GameManager::StageEnd2() {
    if (PlayerScript* s = ship()) s->isStageFinish = true;
    if (player) setShipVelocity(*player, {0, 0});
    if (boomButtonSet) boomButtonSet->setActive(false);
    LaserAttackStop();
    flagShieldTime = false;
    if (shield) shield->setActive(false);
    invoke<&GameManager::PlayerGo>("PlayerGo", 3.0f);
}

void GameManager::PlayerGo() {
    if (player) setShipVelocity(*player, {kFlyOutSpeed, 0});
    invoke<&GameManager::StageEndDo>("StageEndDo", 5.0f);
}

void GameManager::StageEndDo() {
    bossStat = kStageCleared;
    disableShield();
    if (player) player->setActive(false);
    if (boomButtonSet) boomButtonSet->setActive(false);
    showStageBanner("CLEAR");
    if (fadeAnim) fadeAnim->setTrigger("Out");
    GlobalData* data = GlobalData::instance;
    if (data) data->flagRewardItems = false;
    if (data && data->flagAdCoolTime) invoke<&GameManager::AchieveMenuNoAdSet>("AchieveMenuNoAdSet", 6.0f);
    else invoke<&GameManager::AchieveMenuSet>("AchieveMenuSet", 6.0f);
}

void GameManager::CloseThisStage() {
    // A second close before the next stage starts would skip that stage.
    if (isInvoking("StageStart")) return;
    // A boss that fell while the ship was waiting to respawn ends the stage twice; what the
    // second run still has pending belongs to the stage being closed, not to the next one.
    for (const char* step : {"StageEnd", "StageEnd2", "PlayerGo", "StageEndDo", "AchieveMenuSet", "AchieveMenuNoAdSet"})
        cancelInvoke(step);
    RespwanPlayer2();
    spawnEnd = false;
    spawnReady = false;
    stage = stage + 1 > 998 ? 0 : stage + 1;
    invoke<&GameManager::StageStart>("StageStart", 2.0f);
}

// --- respawn ----------------------------------------------------------------------------

void GameManager::RespwanPlayer() { invoke<&GameManager::RespwanPlayerDo>("RespwanPlayerDo", 2.0f); }

void GameManager::RespwanPlayerDo() {
    if (bossStat == kBossDestroyed) {
        invoke<&GameManager::StageEnd>("StageEnd", 1.0f);
        return;
    }
    PlayerScript* s = ship();
    if (!s || s->life < 1) return;
    returnShip(*s);
    disableShield();
    UpdateBoomIcon(3);
}

void GameManager::RespwanPlayer2() { invoke<&GameManager::RespwanPlayerDo2>("RespwanPlayerDo2", 2.0f); }

void GameManager::RespwanPlayerDo2() {
    PlayerScript* s = ship();
    if (!s || s->life < 1) return;
    returnShip(*s);
    UpdateBoomIcon(3);
}

void GameManager::returnShip(PlayerScript& s) {
    s.transform().setPosition(kShipStart);
    // The fly-out's push would otherwise carry the returning ship off again.
    setShipVelocity(s.gameObject(), {0, 0});
    s.gameObject().setActive(true);
    s.isHit = false;
    s.isStageFinish = false;
    s.boomCount = 3;
}

// --- game over ----------------------------------------------------------------------------

void GameManager::CheckPlayerDie() {
    const float dt = world().time().deltaTime();
    switch (playerDieStep) {
    case 0:
        if (energy != 0) playerDieTime = 0;
        else playerDieStep = 1;
        break;
    case 1:
        playerDieTime += dt;
        if (playerDieTime >= kGameOverFadeWait) {
            if (fadeAnim) fadeAnim->setTrigger("Out");
            playerDieTime = 0;
            playerDieStep = 2;
        }
        break;
    case 2:
        playerDieTime += dt;
        if (playerDieTime >= kGameOverSceneWait) {
            GotoEndScene();
            playerDieTime = 0;
            playerDieStep = 3;
        }
        break;
    default: break;
    }
}

void GameManager::GotoEndScene() {
    if (GlobalData::instance) GlobalData::instance->flagRewardItems = false;
    EnterRun();
    BestRecord::Note(world().prefs(), coin, stage);  // the points of the last stage count too
    world().loadScene("EndScene");
}

void GameManager::EnterRun() {
    if (runEntered_) return;
    runEntered_ = true;
    engine::Prefs& prefs = world().prefs();
    const float best = BestRecord::Load(prefs).score;
    const int place = ScoreTable::Enter(prefs, {coin, stage, engine::todayUtc()});
    if (GlobalData* g = GlobalData::instance) {
        g->flagLastRun = true;
        g->lastRunScore = coin;
        g->lastRunStage = stage;
        g->lastRunNewBest = coin > best;
        g->lastRunPlace = place;
    }
}

// --- boss-death watchdog --------------------------------------------------------------------

void GameManager::initBossDieCheck() {
    bossDieStep = 0;
    bossDieTime = 0;
}

void GameManager::CheckBossDie() {
    switch (bossDieStep) {
    case 0:
        if (bossStat != kBossDestroyed) bossDieTime = 0;
        else bossDieStep = 1;
        break;
    case 1:
        bossDieTime += world().time().deltaTime();
        if (bossStat != kBossDestroyed) {
            initBossDieCheck();
        } else if (bossDieTime >= kBossDieWatch) {
            bossDieTime = 0;
            bossDieStep = 2;
        }
        break;
    case 2:
        world().log("boss die check!!!");
        StageEnd2();
        bossDieTime = 0;
        bossDieStep = 3;
        break;
    default: break;
    }
}
