// The stage's spawn schedule (read from the first stage's file or generated) and the waves
// it sends: asteroids, ships, bosses and the station on their spawn points.

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/enemies/EnemyTypes.h"
#include "src/enemies/center.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/Launch.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

// Fills spawnList for a stage, from a text asset or from weighted random picks, and turns its
// entries one by one into moving enemies. Both builders reset the list and its index, set the
// first delay and arm SpawnOK, which opens the gate the frame loop checks before it calls
// SpawnEnemy. SpawnEnemy maps a letter to a numeric code, whose range picks asteroid, ship or
// station, then sets the wait for the next wave or raises spawnEnd. Letter order, code ranges and
// the object-name arrays must therefore change together.
constexpr const char* kWaveLetters[15] = {"A", "B", "C", "D", "F", "G", "H", "I", "F", "G", "H", "I", "U", "V", "W"};
constexpr const char* kBossLetters[10] = {"K", "L", "M", "N", "O", "P", "Q", "R", "S", "T"};
// Repeats act as weights: a uniform pick gives 1 s in 5 of 13 cases and 0.2 s in just one.
constexpr float kDelays[13] = {1, 1, 1, 1, 2, 3, 0.5f, 1, 2, 3, 0.5f, 0.2f, 0.5f};
constexpr std::int32_t kFastWaveAllowances[5] = {10, 20, 30, 40, 50};

constexpr int kStationCode = 22;
// The asset folder the stage schedules ship in.
constexpr const char* kScheduleFolder = "stages";
constexpr float kStartWait = 3.0f;

void setVelocity(engine::GameObject& o, engine::Vec2 v) {
    if (auto* body = o.getComponent<engine::Rigidbody>()) body->setVelocity(v);
}

}  // namespace

// --- the spawn schedule ---------------------------------------------------------------

void GameManager::readSpawnFile() {
    spawnList.clear();
    spawnIndex = 0;
    spawnEnd = false;
    const std::string resource = fmt::format("stage {}", std::min(stage, 0));
    const auto text = world().resources().loadText(kScheduleFolder, resource);
    if (text) spawnList = readSpawnSchedule(*text, resource, [this](std::string_view line) { world().log(line); });
    // Covers both a missing file and one that yields no entries. makeRandomSpawnData arms SpawnOK
    // itself, hence the early return; past it, front() is valid.
    if (spawnList.empty()) {
        // The stage must still end with a boss.
        world().log(fmt::format("Schedule \"{}\" {}; using a generated schedule", resource,
                                text ? "has no entries" : "is missing"));
        makeRandomSpawnData();
        return;
    }
    maxSpawnDelay = spawnList.front().delay;
    invoke<&GameManager::SpawnOK>("SpawnOK", kStartWait);
}

void GameManager::makeRandomSpawnData() {
    world().log("Random Spawn!!!");
    spawnList.clear();
    spawnIndex = 0;
    spawnEnd = false;
    engine::Random& random = world().random();
    for (int i = 0; i < 50; ++i) {
        Spawn entry;
        entry.delay = kDelays[random.range(0, 12)];
        const int k = random.range(0, stage < 10 ? 11 : 14);
        entry.type = kWaveLetters[k];
        // U, V and W (k of 12 and up) stay on points 0 to 4, clear of points 5 to 8, where ships
        // are sent off diagonally.
        entry.point = k < 12 ? random.range(0, 8) : random.range(0, 4);
        spawnList.push_back(std::move(entry));
    }
    Spawn boss;
    boss.delay = 5;
    boss.point = 2;
    // The stage counts from 0, so stage 10, displayed as 11, ends with the station. Stage 0 does
    // too when its file could not be used.
    boss.type = stage % 10 == 0 ? "Z" : kBossLetters[random.range(0, 9)];
    spawnList.push_back(std::move(boss));
    maxSpawnDelay = spawnList.front().delay;
    invoke<&GameManager::SpawnOK>("SpawnOK", kStartWait);
}

std::int32_t GameManager::MakeShowTimeLogic() {
    engine::Random& random = world().random();
    // Half of the draws give no fast waves; the others allow 10 to 50, which SpawnEnemy uses up
    // while a laser flag is set.
    if (random.range(0, 1) == 0) return 0;
    return kFastWaveAllowances[random.range(0, 4)];
}

void GameManager::SpawnOK() { spawnReady = true; }

// --- enemy spawning -------------------------------------------------------------------

int GameManager::SpawnCode(std::string_view letter) {
    // The position in this string is the code. A to D are 0 to 3 and index astroidObjs; F to T are
    // 4 to 21 and index enemyObjs after subtracting 4, so U is 8 and gives entry 4, "Enemy15". K,
    // at 12, is the first boss, and Z is 22, the station. Unknown or longer strings fall back to
    // 0, an asteroid.
    static constexpr std::string_view kLetters = "ABCDFGHIUVWJKLMNOPQRSTZ";
    if (letter.size() != 1) return 0;
    const std::size_t code = kLetters.find(letter[0]);
    return code == std::string_view::npos ? 0 : static_cast<int>(code);
}

void GameManager::SpawnEnemy() {
    std::string_view letter;
    int point = 0;
    float fastGap = 0;
    // Fast waves are slipped in between schedule entries: they spend countFastSpawn and leave
    // spawnIndex alone, so the schedule resumes where it paused.
    const bool fast = (flagLaserRedTime || flagLaserBlueTime) && countFastSpawn >= 1;
    if (fast) {
        fastGap = world().random().range(0, 1) == 0 ? 0.5f : 0.7f;
        letter = "F";
        point = world().random().range(5, 8);
        --countFastSpawn;
    } else {
        if (spawnIndex < 0 || static_cast<std::size_t>(spawnIndex) >= spawnList.size()) {
            spawnEnd = true;
            return;
        }
        const Spawn& entry = spawnList[static_cast<std::size_t>(spawnIndex)];
        letter = entry.type;
        point = entry.point;
    }

    const int code = SpawnCode(letter);
    if (GlobalData::instance) GlobalData::instance->UpdateAllEnemy(1);
    if (code <= 3) SpawnAsteroid(code, point);
    else if (code == kStationCode) SpawnStation(point);
    else SpawnShip(code, point);

    if (!fast) ++spawnIndex;
    // An entry's delay is the wait before that entry, so the next one's is read here. Testing for
    // the end first keeps the index inside the list.
    if (static_cast<std::size_t>(spawnIndex) == spawnList.size()) spawnEnd = true;
    else maxSpawnDelay = fast ? fastGap : spawnList[static_cast<std::size_t>(spawnIndex)].delay;
}

namespace {
/// Spawn point `point`, or nullptr when the scene has none of that number.
const engine::Transform* pointAt(const std::vector<engine::Transform*>& points, int point) {
    if (point < 0 || static_cast<std::size_t>(point) >= points.size()) return nullptr;
    return points[static_cast<std::size_t>(point)];
}

/// Places `o` on spawn point `point` (position and rotation).
void placeAt(engine::GameObject& o, const std::vector<engine::Transform*>& points, int point) {
    const engine::Transform* p = pointAt(points, point);
    // Without such a point the object keeps its present position, and the caller still sets it
    // moving.
    if (!p) return;
    o.transform().setPosition(p->position());
    o.transform().setRotation(p->rotation());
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
    // Asteroids from points 7 and 8 drift up, those from 5 and 6 down, and the rest fly straight
    // left.
    const float up = point == 7 || point == 8 ? 1.0f : point == 5 || point == 6 ? -1.0f : 0.0f;
    setVelocity(*rock, {-s, up});
}

void GameManager::SpawnStation(int point) {
    if (const engine::Transform* p = pointAt(spawnPoints, point)) {
        const engine::Vec3 at = p->position();
        // Station and center are separate scene objects, not pooled ones, so both are put on the
        // same point and each gets its own velocity below.
        if (enemyStation) enemyStation->transform().setPosition(at);
        if (enemyCenter) enemyCenter->transform().setPosition(at);
    }
    if (enemyStation) enemyStation->setActive(true);
    auto* base = enemyStation ? enemyStation->getComponent<station>() : nullptr;
    auto* core = enemyCenter ? enemyCenter->getComponent<center>() : nullptr;
    if (base) setVelocity(*enemyStation, {-base->speed, 0.0f});
    if (core) setVelocity(*enemyCenter, {-core->speed, 0.0f});
    // hpAll keeps the full value beside the falling hp; stage 10 gives 1100.
    if (base) base->hp = base->hpAll = 1000.0f + 10.0f * static_cast<float>(stage);
    BossAlarm();
}

void GameManager::BossAlarm() {
    bossStat = kBossFight;
    SoundManager::Play("warning");
    CameraControl::ShakeMain(world(), 0.1f);
    LaserAttackStop();
}

void GameManager::SpawnShip(int code, int point) {
    const bool boss = code >= 12;
    if (boss) BossAlarm();
    if (!objectManager) return;
    engine::GameObject* o = objectManager->MakeObj(enemyObjs[static_cast<std::size_t>(code - 4)]);
    if (!o) return;
    placeAt(*o, spawnPoints, point);
    auto* enemy = o->getComponent<EnemyScript>();
    if (!enemy) return;
    // The links are set on each spawn, because the object comes from MakeObj and knows neither
    // this controller nor the current player.
    enemy->player = player;
    enemy->objectManager = objectManager;
    enemy->manager = this;
    enemy->boomEffect = bombEffect;
    if (boss) enemy->hp = enemy->hpAll = 500.0f + 10.0f * static_cast<float>(stage);
    if (code == 8 || code == 10) {
        SoundManager::Play("warning2");
    } else if (code == 4) {
        // Letter F gets faster with the stage: 2.5 at stage 20, and the cap of 5 is reached at
        // stage 70.
        enemy->speed = std::min(1.5f + 0.05f * static_cast<float>(stage), 5.0f);
    }

    const float s = enemy->speed;
    // One over the square root of two, so the diagonal velocity still has length s: a speed of 2
    // becomes about 1.41 on each axis.
    constexpr float kDiagonal = 0.70710678f;
    if (point == 7 || point == 8) {
        setVelocity(*o, {-s * kDiagonal, s * kDiagonal});
    } else if (point == 5 || point == 6) {
        setVelocity(*o, {-s * kDiagonal, -s * kDiagonal});
    } else if (enemy->type == enemy_type::kCharger) {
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
