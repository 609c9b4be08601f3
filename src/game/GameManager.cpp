/*
 * Drives a stage: restores the saved progress, prepares a list of timed spawns and releases them
 * one by one while the power-up timers run. StageStart chooses a read or generated schedule, and
 * SpawnOK opens the gate after a short wait. From then on update counts curSpawnDelay up to
 * maxSpawnDelay and calls SpawnEnemy, which turns a letter into a code for the asteroid, station
 * or ship spawner. The beam flags tie both halves together: during a beam SpawnEnemy may slip in
 * extra ships, and a boss's arrival switches the beams off.
 */
#include "src/game/GameManager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/Launch.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/BgmManager.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

GameManager* GameManager::instance = nullptr;

namespace {

constexpr const char* kWaveLetters[15] = {"A", "B", "C", "D", "F", "G", "H", "I", "F", "G", "H", "I", "U", "V", "W"};
constexpr const char* kBossLetters[10] = {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
constexpr float kDelays[13] = {1, 1, 1, 1, 2, 3, 0.5f, 1, 2, 3, 0.5f, 0.2f, 0.5f};
constexpr std::int32_t kFastWaveAllowances[5] = {10, 20, 30, 40, 50};

// Position of Z in SpawnCode's letter string; the two must be changed together.
constexpr int kStationCode = 22;
constexpr float kStartWait = 3.0f;

void setVelocity(engine::GameObject& o, engine::Vec2 v) {
    if (auto* body = o.getComponent<engine::Rigidbody>()) body->setVelocity(v);
}

// Hides all icons through their alpha, then shows the first n. The clamp keeps n within the list:
// 5 lives on 3 icons light 3, and a negative number lights none.
void showIcons(const std::vector<engine::Image*>& icons, int n) {
    for (engine::Image* icon : icons)
        if (icon) icon->color = {1, 1, 1, 0};
    const int shown = std::clamp(n, 0, static_cast<int>(icons.size()));
    for (int i = 0; i < shown; ++i)
        if (icons[static_cast<std::size_t>(i)]) icons[static_cast<std::size_t>(i)]->color = {1, 1, 1, 1};
}

void setActive(engine::GameObject* o, bool on) {
    if (o) o->setActive(on);
}

}  // namespace

// --- life cycle -----------------------------------------------------------------------

void GameManager::onCreate() {
    instance = this;
    // SpawnShip indexes this list with the spawn code minus 4, so the order must follow
    // SpawnCode's letters from F on: code 4 gives Enemy0, code 8 gives Enemy15 and code 12, the
    // first boss, gives Enemy5.
    enemyObjs = {"Enemy0", "Enemy1", "Enemy2", "Enemy3", "Enemy15", "Enemy16", "Enemy17", "Enemy4",  "Enemy5",
                 "Enemy6", "Enemy7", "Enemy8", "Enemy9", "Enemy10", "Enemy11", "Enemy12", "Enemy13", "Enemy14"};
    astroidObjs = {"Astroid0", "Astroid1", "Astroid2", "Astroid3"};
    spawnList.clear();
}

void GameManager::onEnable() { playerDieStep = 0; }

void GameManager::start() {
    const int track = world().random().range(0, 2);
    if (BgmManager::instance) BgmManager::instance->PlayBGM(track);
    // Loading must precede StageStart, which saves the current values and would otherwise
    // overwrite the stored progress.
    GameInfoLoad();
    energy = 3;
    // Adding nothing still rewrites the label, which puts the loaded score on screen.
    AddScore(0);
    StageStart();
}

void GameManager::onDestroy() {
    // Another manager may have taken over the pointer since; clearing it then would cut off the
    // live one.
    if (instance == this) instance = nullptr;
}

void GameManager::update() {
    // The power-up timers run before spawning, so a beam that expires in this frame no longer
    // triggers an extra ship.
    if (flagRocketTime) CheckRocketTime();
    if (flagLaserBlueTime) CheckLaserBlueTime();
    if (flagLaserRedTime) CheckLaserRedTime();
    if (flagShieldTime) CheckShieldTime();
    CheckESCButton();
    CheckPlayerDie();
    CheckBossDie();
    CheckReward();

    // The counter also runs while the gate is closed. A first delay shorter than the 3-second wait
    // has therefore already passed when SpawnOK fires, and the first enemy follows at once.
    curSpawnDelay += world().time().deltaTime();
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
    // The stage is stored from 0 and shown from 1, so index 0 reads "STAGE 1". Widening before the
    // addition avoids integer overflow at the largest stage.
    if (stageText) stageText->setText("STAGE " + formatN0(static_cast<double>(stage) + 1));
}

void GameManager::StageStart() {
    if (randomBG) {
        // Switching the object off first makes the second call a real activation, even if it was
        // already on.
        randomBG->setActive(false);
        randomBG->setActive(true);
    }
    bossStat = 0;
    initBossDieCheck();
    LoadItemMaxTime();
    if (GlobalData* data = GlobalData::instance) {
        data->flagRewardPanelOnGameScene = false;
        data->ClearStageAchieve();
    }
    if (PlayerScript* s = ship()) BoomButtonControl(s->boomCount);
    GameInfoSave();
    StageUpdate();
    if (stageAnim) {
        stageAnim->setTrigger("On");
        if (auto* banner = stageAnim->gameObject().getComponent<engine::Text>())
            banner->setText(fmt::format("STAGE {}\nSTART", static_cast<std::int64_t>(stage) + 1));
    }
    if (fadeAnim) fadeAnim->setTrigger("In");
    // The stage index picks the source: 0 reads the schedule resource, later stages generate
    // theirs.
    if (stage <= 0) readSpawnFile();
    else makeRandomSpawnData();
    // Fast extra ships are possible from index 10 on, the eleventh stage shown to the player.
    // Earlier stages clear any allowance left over.
    countFastSpawn = stage >= 10 ? MakeShowTimeLogic() : 0;
}

// Writes the progress and also adjusts the live ship: bombs go back to 3, and a power of 4 or more
// drops to 3. Power 6 thus continues as 3 while power 2 stays 2. Without a ship, power 1 is
// stored.
void GameManager::GameInfoSave() {
    engine::Prefs& prefs = world().prefs();
    prefs.setInt("Stage", stage);
    prefs.setFloat("Score", coin);
    PlayerScript* s = ship();
    if (s) s->boomCount = 3;
    prefs.setInt("Boom", 3);
    if (s && s->power >= 4) s->power = 3;
    prefs.setInt("Power", s ? s->power : 1);
    prefs.flush();
}

void GameManager::GameInfoLoad() {
    engine::Prefs& prefs = world().prefs();
    PlayerScript* s = ship();
    if (prefs.hasKey("Stage")) {
        // Stored values are not taken as they are. A negative stage becomes 0, a score that is not
        // above zero becomes 0, a bomb count outside 0..2 becomes 3, and a power outside 0..6
        // becomes 1.
        stage = std::max(prefs.getInt("Stage"), 0);
        const float score = prefs.getFloat("Score");
        coin = score > 0 ? score : 0;
        const std::int32_t boom = prefs.getInt("Boom");
        const std::int32_t power = prefs.getInt("Power");
        if (s) {
            s->boomCount = boom >= 0 && boom <= 2 ? boom : 3;
            s->power = power >= 0 && power <= 6 ? power : 1;
            UpdateBoomIcon(s->boomCount);
        }
    } else {
        stage = 0;
        coin = 0;
        if (s) {
            s->boomCount = 3;
            s->power = 1;
        }
        // Storing the defaults creates the "Stage" key, whose presence decides which branch runs
        // on the next load.
        prefs.setInt("Stage", 0);
        prefs.setFloat("Score", 0.0f);
        prefs.setInt("Boom", 3);
        prefs.setInt("Power", 1);
        prefs.flush();
    }
}

// --- the spawn schedule ---------------------------------------------------------------

void GameManager::readSpawnFile() {
    spawnList.clear();
    spawnIndex = 0;
    spawnEnd = false;
    const std::string resource = fmt::format("stage {}", std::min(stage, 0));
    const auto text = world().resources().loadText(resource);
    if (text) spawnList = readSpawnSchedule(*text, resource, [this](std::string_view line) { world().log(line); });
    if (spawnList.empty()) {
        // The stage must still end with a boss.
        world().log(fmt::format("Schedule \"{}\" {}; using a generated schedule", resource,
                                text ? "has no entries" : "is missing"));
        makeRandomSpawnData();
        return;
    }
    // An entry's delay is the wait before that entry appears, so the first one has to be set up
    // here; SpawnEnemy sets the later ones.
    maxSpawnDelay = spawnList.front().delay;
    invoke<&GameManager::SpawnOK>("SpawnOK", kStartWait);
}

// Builds 50 random entries and one closing boss. It replaces whatever list was there and books
// SpawnOK itself, so readSpawnFile returns straight after falling back to it.
void GameManager::makeRandomSpawnData() {
    world().log("Random Spawn!!!");
    spawnList.clear();
    spawnIndex = 0;
    spawnEnd = false;
    engine::Random& random = world().random();
    for (int i = 0; i < 50; ++i) {
        Spawn entry;
        entry.delay = kDelays[random.range(0, 12)];
        // The bounds are the first and last usable index of kWaveLetters: 0..11 in early stages,
        // 0..14 later. They must follow changes to the table.
        const int k = random.range(0, stage < 10 ? 11 : 14);
        entry.type = kWaveLetters[k];
        // U, V and W stay on points 0..4. Points 5..8 would make SpawnShip send them off
        // diagonally.
        entry.point = k < 12 ? random.range(0, 8) : random.range(0, 4);
        spawnList.push_back(std::move(entry));
    }
    Spawn boss;
    boss.delay = 5;
    boss.point = 2;
    // Stage indices divisible by ten end with the station, such as 10 and 20, and also 0 when its
    // schedule falls back to this generator. Other stages draw one of ten ship bosses.
    boss.type = stage % 10 == 0 ? "Z" : kBossLetters[random.range(0, 9)];
    spawnList.push_back(std::move(boss));
    maxSpawnDelay = spawnList.front().delay;
    invoke<&GameManager::SpawnOK>("SpawnOK", kStartWait);
}

// Draws how many fast extra ships this stage may add: none in one of the two outcomes of the first
// draw, otherwise 10 to 50 in steps of ten.
std::int32_t GameManager::MakeShowTimeLogic() {
    engine::Random& random = world().random();
    if (random.range(0, 1) == 0) return 0;
    return kFastWaveAllowances[random.range(0, 4)];
}

void GameManager::SpawnOK() { spawnReady = true; }

// --- enemy spawning -------------------------------------------------------------------

int GameManager::SpawnCode(std::string_view letter) {
    // A letter's position is its code, and the callers rely on the ranges: 0..3 asteroids, 4..11
    // ordinary ships, 12..21 boss ships, 22 the station. There is no E, so F is 4. Unknown or
    // longer text gives 0, the first asteroid.
    static constexpr std::string_view kLetters = "ABCDFGHIUVWJKLMNOPQRSTZ";
    if (letter.size() != 1) return 0;
    const std::size_t code = kLetters.find(letter[0]);
    return code == std::string_view::npos ? 0 : static_cast<int>(code);
}

void GameManager::SpawnEnemy() {
    std::string_view letter;
    int point = 0;
    float fastGap = 0;
    // Extra ships need a running beam and an allowance left. BossAlarm clears both beam flags, so
    // they cease when a boss arrives.
    const bool fast = (flagLaserRedTime || flagLaserBlueTime) && countFastSpawn >= 1;
    if (fast) {
        fastGap = world().random().range(0, 1) == 0 ? 0.5f : 0.7f;
        letter = "F";
        // Points 5..8 are the ones SpawnShip turns into diagonal flight.
        point = world().random().range(5, 8);
        --countFastSpawn;
    } else {
        if (spawnIndex < 0 || static_cast<std::size_t>(spawnIndex) >= spawnList.size()) {
            spawnEnd = true;
            return;
        }
        const Spawn& entry = spawnList[static_cast<std::size_t>(spawnIndex)];
        // The view refers to the string inside spawnList, so the list must not be changed before
        // the letter has been turned into a code.
        letter = entry.type;
        point = entry.point;
    }

    const int code = SpawnCode(letter);
    if (GlobalData::instance) GlobalData::instance->UpdateAllEnemy(1);
    if (code <= 3) SpawnAsteroid(code, point);
    else if (code == kStationCode) SpawnStation(point);
    else SpawnShip(code, point);

    // An extra ship uses up no entry: the scheduled one waits and comes after the short gap, or
    // after further extra ships.
    if (!fast) ++spawnIndex;
    // Past the last entry, normally the boss, spawning ends. Otherwise the next wait is the coming
    // entry's own delay, or 0.5 or 0.7 seconds after an extra ship.
    if (static_cast<std::size_t>(spawnIndex) == spawnList.size()) spawnEnd = true;
    else maxSpawnDelay = fast ? fastGap : spawnList[static_cast<std::size_t>(spawnIndex)].delay;
}

namespace {
/// Places `o` on spawn point `point` (position and rotation).
void placeAt(engine::GameObject& o, const std::vector<engine::Transform*>& points, int point) {
    // An index out of range or an empty slot leaves position and rotation as they are; the caller
    // carries on regardless.
    if (point < 0 || static_cast<std::size_t>(point) >= points.size() || !points[static_cast<std::size_t>(point)])
        return;
    const engine::Transform& p = *points[static_cast<std::size_t>(point)];
    o.transform().setPosition(p.position());
    o.transform().setRotation(p.rotation());
}
}  // namespace

void GameManager::SpawnAsteroid(int code, int point) {
    if (!objectManager) return;
    engine::GameObject* rock = objectManager->MakeObj(astroidObjs[static_cast<std::size_t>(code)]);
    if (!rock) return;
    placeAt(*rock, spawnPoints, point);
    auto* script = rock->getComponent<AsteroidScript>();
    if (script) script->objectManager = objectManager;
    const float s = script ? script->speed : 0.0f;
    // Rocks from points 7 and 8 climb and those from 5 and 6 sink, by one unit per second on top
    // of their speed to the left. With speed 2, point 7 gives (-2, 1).
    const float up = point == 7 || point == 8 ? 1.0f : point == 5 || point == 6 ? -1.0f : 0.0f;
    setVelocity(*rock, {-s, up});
}

void GameManager::SpawnStation(int point) {
    if (point >= 0 && static_cast<std::size_t>(point) < spawnPoints.size() &&
        spawnPoints[static_cast<std::size_t>(point)]) {
        const engine::Vec3 at = spawnPoints[static_cast<std::size_t>(point)]->position();
        if (enemyStation) enemyStation->transform().setPosition(at);
        // Station and core are separate objects that turn in place, so both get the same position
        // to stay concentric.
        if (enemyCenter) enemyCenter->transform().setPosition(at);
    }
    setActive(enemyStation, true);
    // The station's and its core's speeds and hit points (1000 + 10 x stage) are set here
    // once the station behaviours exist.
    BossAlarm();
}

// Shared opening of both boss kinds. It marks the boss as present, which StageStart resets to 0,
// and ends the beams; a shield or rocket keeps running.
void GameManager::BossAlarm() {
    bossStat = 1;
    if (SoundManager::instance) SoundManager::instance->PlaySound("warning");
    if (engine::Camera* cam = engine::Camera::main(world()))
        if (auto* shake = cam->gameObject().getComponent<CameraControl>()) shake->ShakeCamera(0.1f);
    LaserAttackStop();
}

void GameManager::SpawnShip(int code, int point) {
    const bool boss = code >= 12;
    // Raised before the pool is asked, so the alarm and the end of the beams do not depend on
    // getting a ship.
    if (boss) BossAlarm();
    if (!objectManager) return;
    engine::GameObject* o = objectManager->MakeObj(enemyObjs[static_cast<std::size_t>(code - 4)]);
    if (!o) return;
    placeAt(*o, spawnPoints, point);
    auto* enemy = o->getComponent<EnemyScript>();
    if (!enemy) return;
    // The references are handed over at each spawn, since the ship comes from a pool and may have
    // served before.
    enemy->player = player;
    enemy->objectManager = objectManager;
    enemy->manager = this;
    enemy->boomEffect = bombEffect;
    // Both values are set together so the health bar starts full: stage index 7 gives 570 of 570.
    if (boss) enemy->hp = enemy->hpAll = 500.0f + 10.0f * static_cast<float>(stage);
    if (code == 8 || code == 10) {
        if (SoundManager::instance) SoundManager::instance->PlaySound("warning2");
    } else if (code == 4) {
        // Code 4 grows faster with the stage: 1.5 at index 0, 2.5 at index 20, and 5 from index 70
        // on.
        enemy->speed = std::min(1.5f + 0.05f * static_cast<float>(stage), 5.0f);
    }

    const float s = enemy->speed;
    // One over the square root of two, so a diagonal ship keeps its speed: 3 becomes about 2.12
    // along each axis.
    constexpr float kDiagonal = 0.70710678f;
    if (point == 7 || point == 8) {
        setVelocity(*o, {-s * kDiagonal, s * kDiagonal});
    } else if (point == 5 || point == 6) {
        setVelocity(*o, {-s * kDiagonal, -s * kDiagonal});
    } else if (enemy->type == 7) {
        world().log("kamikaze!!!");
        engine::Vec2 dir{-1, 0};
        if (player) {
            const engine::Vec2 to = (player->transform().position() - o->transform().position()).xy();
            // A ship spawned on top of the player would get no direction at all.
            if (to.length() > 1e-6f) dir = to / to.length();
        }
        LaunchFromRest(*o, dir * s);
    } else {
        setVelocity(*o, {-s, 0});
    }
}

// --- power-ups ------------------------------------------------------------------------

void GameManager::LoadItemMaxTime() {
    // Reward items double the duration of the beams and the shield from 20 to 40 seconds. The
    // rocket's limit is not touched.
    const float d = GlobalData::instance && GlobalData::instance->flagRewardItems ? 40.0f : 20.0f;
    maxLaserBlueTime = d;
    maxLaserRedTime = d;
    maxShieldTime = d;
}

// Rocket, blue beam and red beam exclude one another, so starting one switches the other two off.
// The timer restarts at zero, so a repeated pickup renews the full time and does not add to what
// is left.
void GameManager::InitRocketTime() {
    rocketTime = 0;
    flagRocketTime = true;
    flagLaserBlueTime = false;
    setActive(laserBlue, false);
    flagLaserRedTime = false;
    setActive(laserRed, false);
}

void GameManager::InitLaserBlueTime() {
    laserBlueTime = 0;
    flagLaserBlueTime = true;
    setActive(laserBlue, true);
    flagRocketTime = false;
    flagLaserRedTime = false;
    setActive(laserRed, false);
}

void GameManager::InitLaserRedTime() {
    laserRedTime = 0;
    laserRedDelay = 0;
    flagLaserRedTime = true;
    setActive(laserRed, true);
    toggleDelay = true;
    flagLaserBlueTime = false;
    setActive(laserBlue, false);
    flagRocketTime = false;
}

// The shield stands apart from the three weapons and can run alongside whichever is active.
void GameManager::InitShieldTime() {
    shieldTime = 0;
    flagShieldTime = true;
    setActive(shield, true);
}

void GameManager::CheckRocketTime() {
    rocketTime += world().time().deltaTime();
    if (rocketTime >= maxRocketTime) {
        rocketTime = 0;
        flagRocketTime = false;
    }
}

void GameManager::CheckLaserBlueTime() {
    laserBlueTime += world().time().deltaTime();
    if (laserBlueTime >= maxLaserBlueTime) {
        laserBlueTime = 0;
        flagLaserBlueTime = false;
        setActive(laserBlue, false);
    }
}

void GameManager::CheckLaserRedTime() {
    laserRedTime += world().time().deltaTime();
    if (laserRedTime >= maxLaserRedTime) {
        laserRedTime = 0;
        flagLaserRedTime = false;
        setActive(laserRed, false);
        toggleDelay = false;
    }
}

void GameManager::CheckShieldTime() {
    shieldTime += world().time().deltaTime();
    if (shieldTime >= maxShieldTime) {
        shieldTime = 0;
        flagShieldTime = false;
        setActive(shield, false);
    }
}

// The elapsed times stay as they are; the Init methods zero them at the next pickup.
void GameManager::LaserAttackStop() {
    flagLaserBlueTime = false;
    setActive(laserBlue, false);
    flagLaserRedTime = false;
    setActive(laserRed, false);
}

void GameManager::disableShield() {
    shieldTime = 0;
    flagShieldTime = false;
    setActive(shield, false);
}

void GameManager::UpdateLifeIcon(int life) { showIcons(lifeImage, life); }

void GameManager::UpdateBoomIcon(int boomCount) {
    showIcons(boomImage, boomCount);
    // Icons and button change together, so the button disappears with the last bomb.
    BoomButtonControl(boomCount);
}

void GameManager::BoomButtonControl(int Count) { setActive(boomButtonSet, Count != 0); }

void GameManager::BoomTriggerButton() {
    if (PlayerScript* s = ship()) s->BoomButton();
}

// --- menu, result panel, stage end and game over ----------------------------------------

void GameManager::CheckESCButton() {}

void GameManager::CheckReward() {}

void GameManager::CheckPlayerDie() {}

void GameManager::StageEnd() {}

void GameManager::RespwanPlayer() {}

// StageStart calls this so that the step and timer of the last boss's end do not carry over into
// the new stage.
void GameManager::initBossDieCheck() {
    bossDieStep = 0;
    bossDieTime = 0;
}

void GameManager::CheckBossDie() {}
