/*
 * Runs the player's ship: each frame it follows the steering finger's drag, then fires whatever
 * weapon the game manager's flags select. Trigger contacts go through a chain of handlers that
 * collect items or empty the hull, and CheckLife turns an empty hull into a lost life.
 * AfterLifeLost then asks the manager for a respawn or closes the game down, and enabling the ship
 * again refills bombs, hull and the short protection. The hull count, the protection flag and the
 * manager's timers are the state these paths share. The bomb works apart from them, walking the
 * object pools directly.
 */
#include "src/player/PlayerScript.h"

#include <cstdio>

#include "engine/Vibration.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/enemies/station.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/projectiles/Launch.h"
#include "src/projectiles/ShotScript.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/Options.h"
#include "src/shared/SoundManager.h"

namespace {
void logVector(engine::World& world, engine::Vec3 v) {
    char line[64];
    std::snprintf(line, sizeof line, "(%.1f, %.1f, %.1f)", static_cast<double>(v.x), static_cast<double>(v.y),
                  static_cast<double>(v.z));
    world.log(line);
}

// `value` limited to [a, b]: below a gives a, else above b gives b.
float limit(float value, float a, float b) {
    if (value < a) return a;
    if (value > b) return b;
    return value;
}
}  // namespace

// --- state, movement and input ---------------------------------------------------------

void PlayerScript::onCreate() {
    // The play area in world units; CheckPlayerBoundary narrows it by the half size taken from the
    // box collider below.
    min = {-8.0f, -3.5f, 0.0f};
    max = {8.0f, 3.5f, 0.0f};
    logVector(world(), min);
    logVector(world(), max);
    if (auto* box = gameObject().getComponent<engine::BoxCollider>()) colSize = box->size;
    chrSize = colSize * 0.5f;
    spriteRanderer = playerSpriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    engine::Vibration::initialize(world());
}

void PlayerScript::onEnable() {
    // Runs at each activation, so a respawned ship starts with three bombs and a full hull
    // whatever it had before.
    boomCount = 3;
    if (manager) manager->UpdateBoomIcon(3);
    SetHull(kFullHull);
    // Unbeatable is a toggle: this call switches the protection on and the delayed one switches it
    // off three seconds later, so the two must stay paired.
    Unbeatable();
    invoke<&PlayerScript::Unbeatable>("Unbeatable", 3.0f);
}

void PlayerScript::Unbeatable() {
    const bool was = isRespawnTime;
    isRespawnTime = !isRespawnTime;
    // Uses the state before the flip: a ship that was vulnerable has just become protected and is
    // drawn half transparent, and the second call makes it opaque again.
    if (spriteRanderer) spriteRanderer->color = {1, 1, 1, was ? 1.0f : 0.5f};
}

void PlayerScript::update() {
    MoveMobile();
    PlayerShot();
}

void PlayerScript::MoveMobile() {
    const engine::Input& input = world().input();
    if (isStageFinish || input.touchCount() == 0) return;
    moveDir = {};
    // Null also on the frame a finger is adopted, since SteeringTouch has only set the anchor
    // then; movement starts with a later Moved phase.
    const engine::Touch* steer = SteeringTouch(input);
    if (!steer) return;
    const engine::Touch& touch = *steer;
    if (touch.phase == engine::TouchPhase::Began) {
        inputFirstPosition = GetInputPosition({touch.position.x, touch.position.y, 0.0f});
        return;
    }
    if (touch.phase != engine::TouchPhase::Moved) return;
    inputPosition = GetInputPosition({touch.position.x, touch.position.y, 0.0f});
    // Only the change since the last anchor moves the ship, so the finger can rest anywhere on the
    // screen and need not cover it.
    moveDir = inputPosition - inputFirstPosition;
    // The anchor follows the finger even when the boundary holds the ship back, so reversing the
    // finger moves the ship at once, with no slack to take up first.
    inputFirstPosition = inputPosition;
    transform().translate(moveDir);
    const engine::Vec3 p = transform().position();
    transform().setPosition(CheckPlayerBoundary(p.x, p.y));
}

const engine::Touch* PlayerScript::SteeringTouch(const engine::Input& input) {
    for (int i = 0; steering_ && i < input.touchCount(); ++i) {
        const engine::Touch& t = input.touch(i);
        // The finger is matched by id, not by index, because a finger's place in the touch list
        // can change when another one lifts.
        if (t.fingerId != steeringFinger_) continue;
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) break;
        return &t;
    }
    // The steering finger lifted (or none steered): the first finger still down starts a new
    // drag where it is now, so a finger that was resting elsewhere takes over without a jump.
    steering_ = false;
    for (int i = 0; i < input.touchCount(); ++i) {
        const engine::Touch& t = input.touch(i);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) continue;
        steering_ = true;
        steeringFinger_ = t.fingerId;
        inputFirstPosition = GetInputPosition({t.position.x, t.position.y, 0.0f});
        break;
    }
    return nullptr;
}

engine::Vec3 PlayerScript::GetInputPosition(engine::Vec3 position) {
    engine::Camera* camera = engine::Camera::main(world());
    if (!camera) return position;
    const float cz = camera->transform().position().z;
    // The z handed over is the depth from the camera: with the camera at z = -10 and position.z 0
    // it is 0 - (-10) = 10, which reaches the plane the ship flies in.
    return camera->screenToWorldPoint({position.x, position.y, position.z - cz});
}

engine::Vec3 PlayerScript::CheckPlayerBoundary(float x, float y) {
    // With a half size of 0.5 each way, x may run from -7.5 to 7.4 and y from -3.7 to 3.7. The 0.7
    // lets the ship go past the nominal top and bottom. KeyControls calls this too, to stop its
    // finger at the same edges.
    const float hx = chrSize.x, hy = chrSize.y;
    return {limit(x, min.x + hx, max.x - hx - 0.1f), limit(y, min.y + hy - 0.7f, max.y - hy + 0.7f), 0.0f};
}

// --- weapons ----------------------------------------------------------------------------

void PlayerScript::PlayerShot() {
    if (isStageFinish) return;
    GameManager* gm = GameManager::instance;
    const float dt = world().time().deltaTime();
    // The blue laser takes precedence over the red one, and both over bullets. shotDelay stands
    // still while either runs, so the bullet rhythm resumes where it paused.
    if (gm && gm->flagLaserBlueTime) return;
    if (gm && gm->flagLaserRedTime) {
        // The red beam blinks: 0.4 s on, 0.2 s off.
        gm->laserRedDelay += dt;
        if (gm->toggleDelay && gm->laserRedDelay > 0.4f) {
            gm->laserRedDelay = 0;
            gm->toggleDelay = false;
            if (gm->laserRed) gm->laserRed->setActive(false);
        }
        // Cannot undo the switch made just above: the delay was set to 0 there, and 0 is not over
        // 0.2, so the beam changes state at most once a frame.
        if (!gm->toggleDelay && gm->laserRedDelay > 0.2f) {
            gm->laserRedDelay = 0;
            gm->toggleDelay = true;
            if (gm->laserRed) gm->laserRed->setActive(true);
        }
        return;
    }
    shotDelay += dt;
    if (shotDelay > shotMax) {
        // Time beyond shotMax is dropped, so a long frame yields one volley and not several.
        shotDelay = 0;
        if (gm && gm->flagRocketTime) PlayerThreeShot();
        else PlayerNormalShot();
    }
}

void PlayerScript::PlayerNormalShot() { FireBullet({10, 0}); }

void PlayerScript::PlayerThreeShot() {
    FireBullet({10, 0});
    // The outer bullets leave at about 12 degrees to either side (2 up for 9.5 forward), and the
    // smaller forward part keeps their impulse close to the middle one's 10.
    FireBullet({9.5f, 2});
    FireBullet({9.5f, -2});
}

void PlayerScript::FireBullet(engine::Vec2 impulse) {
    if (!objectManager) return;
    engine::GameObject* bullet = objectManager->MakeObj("PlayerBulletA");
    // A shot the pool does not supply is skipped; the next one comes after the usual delay.
    if (!bullet) return;
    bullet->transform().setPosition(shotPointTr ? shotPointTr->position() : transform().position());
    LaunchFromRest(*bullet, impulse);
    if (auto* shot = bullet->getComponent<ShotScript>()) {
        shot->objectManager = objectManager;
        shot->player = &gameObject();
    }
}

// --- collisions, pick-ups and damage ------------------------------------------------------

void PlayerScript::onTriggerEnter(engine::Collider& other) {
    // The handlers run left to right and stop at the first that returns true, so one contact has
    // one effect. A pick-up also leads to CheckLife, which does nothing while hull points remain.
    engine::GameObject& contact = other.gameObject();
    // The contact's tag picks one group; a contact the ship is protected from, or one of no
    // group, leaves the lives alone.
    if (PickUp(contact) || Ram(contact) || LaserHit(contact) || ShotHit(contact)) CheckLife();
}

bool PlayerScript::ShieldRuns() const { return GameManager::instance && GameManager::instance->flagShieldTime; }

bool PlayerScript::PickUp(engine::GameObject& item) {
    const std::string& tag = item.tag();
    if (tag == "Item") {
        const auto* coinScript = item.getComponent<CoinScript>();
        // A coin without its script counts as 0 but is still taken off the screen.
        const float coinSize = coinScript ? coinScript->coinSize : 0.0f;
        if (manager) manager->AddScore(coinSize);
        // The stage score holds whole points: a size of 2.5 would add 2 here, while AddScore gets
        // the full value.
        GlobalData::CountStageScore(static_cast<int>(coinSize));
        SoundManager::Play("getitem");
        item.setActive(false);
    } else if (tag == "ItemE") {
        world().log("Item Energy ");
        if (manager) manager->InitRocketTime();
        SoundManager::Play("gooditem");
        item.setActive(false);
    } else if (tag == "ItemSH") {
        SoundManager::Play("gooditem");
        item.setActive(false);
        // A shield already running is not restarted; the item pays the bonus instead.
        if (ShieldRuns()) Bonus();
        else if (manager) manager->InitShieldTime();
    } else if (tag == "ItemBL" || tag == "ItemRL") {
        SoundManager::Play("gooditem");
        item.setActive(false);
        const GameManager* gm = GameManager::instance;
        // Lasers do not stack and are not handed out during the boss fight; in those cases the
        // item is worth the bonus.
        if (gm && (gm->flagLaserRedTime || gm->flagLaserBlueTime || gm->bossStat == GameManager::kBossFight)) Bonus();
        else if (manager && tag == "ItemBL") manager->InitLaserBlueTime();
        else if (manager) manager->InitLaserRedTime();
    } else if (tag == "ItemR") {
        world().log("Boom Item ");
        SoundManager::Play("gooditem");
        // At full stock the bomb turns into points, so boomCount does not pass maxBoomCount here.
        if (boomCount == maxBoomCount) {
            Bonus();
        } else {
            ++boomCount;
            if (manager) manager->UpdateBoomIcon(boomCount);
        }
        item.setActive(false);
    } else {
        return false;
    }
    return true;
}

bool PlayerScript::Ram(engine::GameObject& other) {
    const std::string& tag = other.tag();
    // Asteroids and enemy ships break on the ship; the stage boss and the station stay.
    const bool breaks = tag == "Asteroid" || tag == "Enemy" || tag == "Boss";
    if (!breaks && tag != "Boss1" && tag != "Station") return false;
    // Tested before anything breaks, so a protected ship leaves the asteroid or enemy whole and
    // scores no hit.
    if (isRespawnTime || ShieldRuns()) return false;
    if (breaks) {
        other.setActive(false);
        Explode();
        GlobalData::CountHitEnemy(1);
    }
    if (tag == "Asteroid") world().log("Ateroid");
    else OnVibrate();
    // Ramming ignores how many hull points are left: the hull goes to 0 and CheckLife, called next
    // by onTriggerEnter, takes the life.
    EmptyHull();
    return true;
}

bool PlayerScript::LaserHit(const engine::GameObject& beam) {
    // A beam goes through the shield.
    if (beam.tag() != "Laser" || isRespawnTime) return false;
    world().log("Laser Hit!!!");
    OnVibrate();
    EmptyHull();
    return true;
}

bool PlayerScript::ShotHit(engine::GameObject& bullet) {
    const std::string& tag = bullet.tag();
    if (tag != "EnemyShot" && tag != "EnemyShotBoss") return false;
    // A protected ship does not use up the bullet, which stays in flight.
    if (isRespawnTime || ShieldRuns()) return false;
    // A boss's bullets still in flight after its death do no harm.
    const GameManager* gm = GameManager::instance;
    if (tag == "EnemyShotBoss" && gm && gm->bossStat == GameManager::kBossDestroyed) return false;
    bullet.setActive(false);
    if (shotEffect) world().instantiate(shotEffect, transform().position());
    SoundManager::Play("hit");  // the ship's own sound, not the shot's that hits enemies
    PlayerDamageEffectOn();
    // One point per bullet; the life goes only when the count reaches 0 in CheckLife.
    SetHull(protectCount - 1);
    return true;
}

void PlayerScript::CheckLife() {
    // Once the ship is inactive, further contacts cannot cost a second life for the same death.
    if (protectCount > 0 || !gameObject().activeSelf()) return;
    --life;
    if (manager) manager->UpdateLifeIcon(life);
    gameObject().setActive(false);
    Explode();
    AfterLifeLost();
}

// Takes a life outright, without going through the hull count first. Only the respawn protection
// prevents it, as the shield is not consulted. For a ship already inactive it just plays the
// sound.
void PlayerScript::PlayerDestroy() {
    if (isRespawnTime) return;
    SoundManager::Play("explosion");
    if (!gameObject().activeSelf()) return;
    if (explosion) world().instantiate(explosion, transform().position());
    OnVibrate();
    EmptyHull();
    --life;
    if (manager) manager->UpdateLifeIcon(life);
    AfterLifeLost();
    gameObject().setActive(false);
}

void PlayerScript::AfterLifeLost() {
    // With lives left the manager brings the ship back, and onEnable then restores it; otherwise
    // the bomb control is hidden and the energy drops to 0.
    if (life > 0) {
        if (manager) manager->RespwanPlayer();
        return;
    }
    life = 0;
    if (manager) {
        if (manager->boomButtonSet) manager->boomButtonSet->setActive(false);
        manager->energy = life > 0 ? static_cast<float>(life) : 0.0f;
    }
}

void PlayerScript::Explode() {
    if (explosion) world().instantiate(explosion, transform().position());
    SoundManager::Play("explosion");
}

void PlayerScript::Bonus() {
    if (manager) manager->AddScore(100.0f);
    GlobalData::CountStageScore(100);
}

void PlayerScript::EmptyHull() { SetHull(0); }

void PlayerScript::SetHull(int points) {
    protectCount = points;
    // The cast keeps this from being an integer division, which would show an empty bar for
    // anything short of a full hull.
    if (healthBarFill) healthBarFill->fillAmount = static_cast<float>(protectCount) / kFullHull;
}

void PlayerScript::PlayerDamageEffectOn() {
    // Gentle flashes: at most three a second, however thick the fire.
    const double now = world().time().time();
    const bool flash = !Options::ReduceFlash() || now - lastFlashAt_ >= Options::kFlashGap;
    if (flash) lastFlashAt_ = now;
    if (flash && playerSpriteRenderer && sprites.size() > 1) playerSpriteRenderer->sprite = sprites[1];
    OnVibrate();
    // The normal sprite returns after 0.1 s. This is scheduled even when the flash was held back,
    // so a sprite left from an earlier hit is reset as well.
    invoke<&PlayerScript::PlayerDamageEffectOff>("PlayerDamageEffectOff", 0.1f);
}

void PlayerScript::PlayerDamageEffectOff() {
    if (playerSpriteRenderer && !sprites.empty()) playerSpriteRenderer->sprite = sprites[0];
}

void PlayerScript::OnVibrate() {
    if (GlobalData::instance && GlobalData::instance->flagVibrationOn) engine::Vibration::vibrate(world(), 100);
}

// --- bomb -------------------------------------------------------------------------------

namespace {
// What the bomb walks, pool by pool, in this order.
constexpr std::string_view kBombedAsteroids[] = {"Astroid0", "Astroid1", "Astroid2", "Astroid3"};
constexpr std::string_view kBombedShips[] = {"Enemy0",  "Enemy1",  "Enemy2",  "Enemy3",  "Enemy15", "Enemy16",
                                             "Enemy17", "Enemy4",  "Enemy5",  "Enemy6",  "Enemy7",  "Enemy8",
                                             "Enemy9",  "Enemy10", "Enemy11", "Enemy12", "Enemy13", "Enemy14"};
constexpr std::string_view kClearedBullets[] = {"EnemyBulletA", "EnemyBulletB", "BossBulletA", "BossBulletB"};
constexpr int kBombOnAsteroid = 500;
constexpr int kBombOnStation = 300;
constexpr float kBombShake = 0.05f;

/// Calls `act` on every member of the kind's pool whose own active flag is set when the loop
/// reaches it (a target's fall may have taken another down already).
template <class Act>
void forActive(ObjectManager& pools, std::string_view kind, Act act) {
    const ObjectManager::Pool* pool = pools.GetPool(kind);
    if (!pool) return;
    // The size is read again on each pass and members are reached by index, since a hit may change
    // the pool while it is being walked.
    for (std::size_t i = 0; i < pool->size(); ++i)
        if (engine::GameObject* o = (*pool)[i]; o && o->activeSelf()) act(*o);
}
}  // namespace

void PlayerScript::BoomButton() {
    // An empty stock does nothing but bring the count and its icons back to 0.
    if (boomCount < 1) {
        boomCount = 0;
        if (manager) manager->UpdateBoomIcon(0);
        return;
    }
    --boomCount;
    if (manager) manager->UpdateBoomIcon(boomCount);
    if (boomEffect) boomEffect->setActive(true);
    invoke<&PlayerScript::OffBoomEffect>("OffBoomEffect", 1.0f);
    CameraControl::ShakeMain(world(), kBombShake);
    SoundManager::Play("explosion");
    // Without pools the bomb is still spent and shown, but hits nothing, the station included.
    if (!objectManager) return;

    for (std::string_view kind : kBombedAsteroids)
        forActive(*objectManager, kind, [](engine::GameObject& o) {
            if (auto* rock = o.getComponent<AsteroidScript>()) rock->OnHitAS(kBombOnAsteroid);
        });
    for (std::string_view kind : kBombedShips)
        forActive(*objectManager, kind, [](engine::GameObject& o) {
            if (auto* enemy = o.getComponent<EnemyScript>()) enemy->OnHit(kBombOnShip);
        });
    // The station is not in a pool, so it is reached through its own reference and tested for
    // being active here.
    if (enemyStation && enemyStation->activeSelf())
        if (auto* base = enemyStation->getComponent<station>()) base->OnHit(kBombOnStation);
    // Bullets go last, so those of these kinds put into play by the hits above are cleared too.
    // They are switched off in their pools and not destroyed.
    for (std::string_view kind : kClearedBullets)
        forActive(*objectManager, kind, [](engine::GameObject& o) { o.setActive(false); });
}

void PlayerScript::OffBoomEffect() {
    if (boomEffect) boomEffect->setActive(false);
}
