#include "src/enemies/EnemyScript.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteFill.h"
#include "engine/render/SpriteRenderer.h"
#include "src/enemies/AttackCycle.h"
#include "src/enemies/BossPatterns.h"
#include "src/enemies/EnemyTypes.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/projectiles/Launch.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

// Where a boss's bullets leave it: the mouth of its cannon, ahead of and just below its middle.
constexpr engine::Vec2 kMuzzle{-2.82f, -0.17f};
// The forward fan: straight ahead, then two pairs opening up and down.
constexpr engine::Vec2 kForwardFan[] = {{-10, 0}, {-9.5f, 2}, {-9.5f, -2}, {-8.5f, 4}, {-8.5f, -4}};

constexpr float kEntrySeconds = 3.0f;
// How early a due call may run: frame times are summed in floating point.
constexpr double kDueSlack = 1e-4;
constexpr float kBeamSeconds = 10.0f;

}  // namespace

// The boss's cycle: quick to start, two kinds of beam after the four bullet patterns.
const boss_patterns::CycleSettings EnemyScript::kCycle{
    .stopToThink = 0.3f,
    .pauseAfterPattern = 1.0f,
    .pauseAfterBeam = 2.0f,
    .lastPattern = boss_patterns::kFirstBeam + 1,
    .forwardFan = kForwardFan,
    .sprayMagnitude = 7,
    .arcMagnitude = 6,
    .ringEven = 30,
    .ringOdd = 29,
    .ringMagnitude = 5,
};
using Cycle = boss_patterns::AttackCycle<EnemyScript>;

void EnemyScript::onCreate() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    itemObjs2.assign(kShipDrops.begin(), kShipDrops.end());
}

void EnemyScript::onEnable() {
    using namespace enemy_type;
    if (type >= 0 && type < kCount) {
        const EnemyStats& stats = kEnemyStats[static_cast<std::size_t>(type)];
        if (stats.hp) hp = *stats.hp;
        if (stats.hpAll) hpAll = *stats.hpAll;
        speed = stats.speed;
        coin = stats.coin;
    }
    switch (type) {
    case kBoss:
        // The spawner gives the boss its hit points after this.
        ForgetLastLife();
        if (healthBarFill) healthBarFill->setFillAmount(1.0f);
        if (healthBar) healthBar->setActive(false);
        bossMoveStep = 0;
        flagLaserOK = false;
        stopDue_ = world().time().time() + kEntrySeconds;
        invoke<&EnemyScript::Stop>("Stop", kEntrySeconds);
        break;
    case kBeamShip:
        laserYellowDelay = 0;
        laserToggle = false;
        if (laserAttack) laserAttack->setActive(false);
        break;
    default: break;
    }
}

void EnemyScript::update() {
    if (!gameObject().activeInHierarchy()) return;
    const float dt = world().time().deltaTime();
    CheckBombPosition();
    UpdateLaserAttack();
    if (type == enemy_type::kHeavy || type == enemy_type::kBoss) {
        BossMove();
        UpdateHealthBar();
    } else if (type == enemy_type::kSpinner) {
        transform().rotate(100.0f * dt);
    }
    if (!enemy_type::HasGuns(type)) return;
    time += dt;
    if (time < enemyShotDelay) return;
    time = 0;
    if (type == enemy_type::kBoss) return;  // the boss fires from its patterns
    Volley();
}

void EnemyScript::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("BorderBullet")) gameObject().setActive(false);
}

void EnemyScript::onLeaveView() { gameObject().setActive(false); }

void EnemyScript::Volley() {
    const engine::Vec3 p = transform().position();
    const auto towardPlayer = [this](engine::Vec3 from, float magnitude) {
        if (!player) return engine::Vec2{-magnitude, 0.0f};
        return Along((player->transform().position() - from).xy(), magnitude);
    };
    using namespace enemy_type;
    switch (type) {
    case kFighter: Fire("EnemyBulletA", p, {-10, 0}, false); break;
    case kAimer: {
        const engine::Vec3 at{p.x - 0.2f, p.y - 0.2f, p.z};
        Fire("EnemyBulletB", at, towardPlayer(at, 8), false);
        break;
    }
    case kGunship:
        Fire("EnemyBulletA", {p.x - 0.7f, p.y + 0.2f, p.z}, {-13, 0}, false);
        Fire("EnemyBulletA", {p.x - 0.7f, p.y - 0.2f, p.z}, {-13, 0}, false);
        Fire("EnemyBulletB", p, towardPlayer(p, 8), false);
        break;
    case kSpinner: {
        const engine::Vec3 at{p.x - 0.7f, p.y + 0.1f, p.z};
        Fire("BossBulletA", at, {-10, 0}, true);
        Fire("BossBulletA", at, Along({-9.5f, 2}, 10), true);
        Fire("BossBulletA", at, Along({-9.5f, -2}, 10), true);
        break;
    }
    case kHeavy: {
        // The slanted shots keep their raw length (about 9.71), slightly slower than the middle one.
        const engine::Vec3 at{p.x - 0.7f, p.y + 0.1f, p.z};
        Fire("BossBulletA", at, {-10, 0}, true);
        Fire("BossBulletA", at, {-9.5f, 2}, true);
        Fire("BossBulletA", at, {-9.5f, -2}, true);
        break;
    }
    default: break;
    }
}

void EnemyScript::Fire(const char* kind, engine::Vec3 at, engine::Vec2 impulse, bool resetRotation) {
    boss_patterns::Fire(objectManager, kind, at, impulse, resetRotation);
}

void EnemyScript::UpdateLaserAttack() {
    if (type != enemy_type::kBeamShip || transform().position().x > 8.0f) return;
    laserYellowDelay += world().time().deltaTime();
    const bool flip = laserToggle ? laserYellowDelay > 0.7f : laserYellowDelay > 1.4f;
    if (!flip) return;
    laserYellowDelay = 0;
    laserToggle = !laserToggle;
    if (laserAttack) laserAttack->setActive(laserToggle);
}

void EnemyScript::CheckBombPosition() {
    if (type != enemy_type::kBomber || !gameObject().activeInHierarchy() || transform().position().x > -3.0f) return;
    if (boomEffect && boomEffect->activeSelf()) return;
    if (boomEffect) boomEffect->setActive(true);
    invoke<&EnemyScript::OffBoomEffect>("OffBoomEffect", 1.0f);
    CameraControl::ShakeMain(world(), 0.05f);
    gameObject().setActive(false);
    if (player)
        if (auto* ship = player->getComponent<PlayerScript>()) ship->PlayerDestroy();
}

void EnemyScript::OffBoomEffect() {
    if (boomEffect) boomEffect->setActive(false);
}

void EnemyScript::EnemyDamageEffectOn() {
    if (spriteRenderer && sprites.size() > 1) spriteRenderer->sprite = sprites[1];
    invoke<&EnemyScript::EnemyDamageEffectOff>("EnemyDamageEffectOff", 0.1f);
}

void EnemyScript::EnemyDamageEffectOff() {
    if (spriteRenderer && !sprites.empty()) spriteRenderer->sprite = sprites[0];
}

void EnemyScript::OnHit(int dmg) {
    hp -= static_cast<float>(dmg);
    if (hp > 0) return;
    const engine::Vec3 here = transform().position();
    engine::Random& random = world().random();
    if (objectManager) {
        const bool item = random.range(0, 1) == 1;
        const std::string& kind = itemObjs2[item ? static_cast<std::size_t>(random.range(1, 5)) : 0];
        if (engine::GameObject* drop = objectManager->MakeObj(kind)) {
            drop->transform().setPosition(here);
            if (!item)
                if (auto* coinScript = drop->getComponent<CoinScript>()) coinScript->coinSize = coin;
        }
    }
    SoundManager::Play("explosion");
    if (explosion) world().instantiate(explosion, here);
    GlobalData::CountHitEnemy(1);
    gameObject().setActive(false);
    transform().setRotation(0.0f);
    if (type == enemy_type::kBoss) {
        if (GameManager::instance) GameManager::instance->bossStat = GameManager::kBossDestroyed;
        if (manager) manager->StageEnd();
    }
}

// --- the boss's attack cycle -------------------------------------------------------------

void EnemyScript::ForgetLastLife() {
    // Scheduled calls outlive a deactivation: a pooled boss handed out again would run its
    // last life's cycle beside the new one. Once the cycle has scheduled a step, drop every
    // call of that life, with what they would have put right: the flash and the beams. A life
    // that ended before its stop leaves only that Stop, which `Stop` itself tells from the
    // new one; so a boss that falls at once is reused without a pass over every pending call.
    if (!cycleScheduled_) return;
    cycleScheduled_ = false;
    cancelInvoke();
    EnemyDamageEffectOff();
    if (YellowLaser) YellowLaser->setActive(false);
    if (PurpleLaser) PurpleLaser->setActive(false);
}

engine::Vec3 EnemyScript::Muzzle() const {
    const engine::Vec3 p = transform().position();
    return {p.x + kMuzzle.x, p.y + kMuzzle.y, p.z};
}

void EnemyScript::Stop() {
    if (!gameObject().activeSelf()) return;
    // An earlier life's Stop comes before this life's is due; a second one due at the same
    // time (a boss killed and handed out again in one frame) finds the cycle begun.
    if (cycleScheduled_ || world().time().time() + kDueSlack < stopDue_) return;
    if (auto* body = gameObject().getComponent<engine::Rigidbody>()) body->setVelocity({0.0f, 0.0f});
    Cycle::AfterStop(*this);
}

void EnemyScript::Think() { Cycle::Think(*this); }
void EnemyScript::FireForward() { Cycle::FireForward(*this); }
void EnemyScript::FireShot() { Cycle::FireShot(*this); }
void EnemyScript::FireArc() { Cycle::FireArc(*this); }
void EnemyScript::FireAround() { Cycle::FireAround(*this); }

template <auto Step>
void EnemyScript::Schedule(const char* name, float delay) {
    cycleScheduled_ = true;
    invoke<Step>(name, delay);
}

void EnemyScript::BeamsOn(int pattern) {
    if (pattern == boss_patterns::kFirstBeam) YellowLaserOn();
    else if (pattern == boss_patterns::kFirstBeam + 1) PurpleLaserOn();
}

// The beams do not look at the boss: a pending off still hides the beam of a dead boss.
void EnemyScript::YellowLaserOn() {
    if (YellowLaser) YellowLaser->setActive(true);
    Schedule<&EnemyScript::YellowLaserOff>("YellowLaserOff", kBeamSeconds);
}

void EnemyScript::YellowLaserOff() {
    if (YellowLaser) YellowLaser->setActive(false);
    Cycle::AfterBeams(*this);
}

void EnemyScript::PurpleLaserOn() {
    if (PurpleLaser) PurpleLaser->setActive(true);
    Schedule<&EnemyScript::PurpleLaserOff>("PurpleLaserOff", kBeamSeconds);
}

void EnemyScript::PurpleLaserOff() {
    if (PurpleLaser) PurpleLaser->setActive(false);
    Cycle::AfterBeams(*this);
}

// --- bobbing and the health bar -----------------------------------------------------------

void EnemyScript::DrawBossSpeed() {
    // Faster from the stage index on which the beams join the fight.
    const bool late = boss_patterns::StageIndex(manager) >= boss_patterns::kFirstBeamStage;
    bossRandomSpeed = world().random().range(1, late ? 5 : 2);
}

void EnemyScript::BossMove() {
    const engine::Vec3 p = transform().position();
    engine::Random& random = world().random();
    // A turn draws the new vertical speed and the height at which the boss turns again.
    const auto rise = [&] {
        DrawBossSpeed();
        bossPosMax = random.range(2.0f, 3.5f);
        bossMoveStep = 1;
        return engine::Vec2{0.0f, static_cast<float>(bossRandomSpeed)};
    };
    const auto fall = [&] {
        DrawBossSpeed();
        bossPosMin = random.range(-3.5f, -2.0f);
        bossMoveStep = 2;
        return engine::Vec2{0.0f, -static_cast<float>(bossRandomSpeed)};
    };
    const auto vertical = static_cast<float>(bossRandomSpeed);
    engine::Vec2 velocity;
    switch (bossMoveStep) {
    case 0: velocity = p.x > 5.0f ? engine::Vec2{-speed, 0.0f} : rise(); break;  // entering
    case 1: velocity = p.y <= bossPosMax ? engine::Vec2{0.0f, vertical} : fall(); break;
    case 2: velocity = p.y > bossPosMin ? engine::Vec2{0.0f, -vertical} : rise(); break;
    default: return;
    }
    // Along the ship's own axes.
    const engine::Vec2 step = engine::rotate(velocity * world().time().deltaTime(), transform().rotation());
    transform().setPosition({p.x + step.x, p.y + step.y, p.z});
}

void EnemyScript::UpdateHealthBar() {
    if (hp == hpAll) return;
    if (healthBar && !healthBar->activeSelf()) healthBar->setActive(true);
    if (healthBarFill) healthBarFill->setFillAmount(hp / hpAll);
}
