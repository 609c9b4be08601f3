#include "src/enemies/station.h"

#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteFill.h"
#include "engine/render/SpriteRenderer.h"
#include "src/enemies/AttackCycle.h"
#include "src/enemies/BossPatterns.h"
#include "src/enemies/EnemyTypes.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

// The forward fan: straight ahead and three pairs opening up and down, the widest nearly flat.
constexpr engine::Vec2 kForwardFan[] = {{-10, 0},       {-9.5f, 1.5f}, {-9.5f, -1.5f}, {-8.5f, 2.5f},
                                        {-8.5f, -2.5f}, {-8, 3.5f},    {-8, -3.5f}};
// The extra fans: the middle muzzle covers both sides; the top one leans down, the bottom one up.
constexpr engine::Vec2 kCenterFan[] = {{-10, 0}, {-9.5f, 2}, {-9.5f, -2}, {-8.5f, 4}, {-8.5f, -4}};
constexpr engine::Vec2 kTopFan[] = {{-10, 0}, {-9.5f, 2}, {-9.5f, -2}, {-8.5f, -4}};
constexpr engine::Vec2 kBottomFan[] = {{-10, 0}, {-9.5f, 2}, {-9.5f, -2}, {-8.5f, 4}};

constexpr float kDriftSeconds = 5.0f;
constexpr float kBeamSeconds = 10.0f;

void stopBody(engine::GameObject* o) {
    if (!o) return;
    if (auto* body = o->getComponent<engine::Rigidbody>()) body->setVelocity({0.0f, 0.0f});
}

// A muzzle that is not set falls back to the station's own position, so the fan is still fired.
engine::Vec3 muzzle(const engine::GameObject* point, const engine::Transform& fallback) {
    return point ? point->transform().position() : fallback.position();
}

}  // namespace

// The station's cycle: slow to start, wider patterns, one pair of beams.
const boss_patterns::CycleSettings station::kCycle{
    .stopToThink = 3.0f,
    .pauseAfterPattern = 2.0f,
    .pauseAfterBeam = 2.0f,
    .lastPattern = boss_patterns::kFirstBeam,
    .forwardFan = kForwardFan,
    .sprayMagnitude = 8,
    .arcMagnitude = 8,
    .ringEven = 40,
    .ringOdd = 30,
    .ringMagnitude = 6,
};
using Cycle = boss_patterns::AttackCycle<station>;

void station::onCreate() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    itemObjs2.assign(kStationDrops.begin(), kStationDrops.end());
}

void station::onEnable() {
    // Has to come first: it cancels pending calls, and would also drop the Stop scheduled at the
    // end of this method.
    ForgetLastLife();
    if (healthBarFill) healthBarFill->setFillAmount(1.0f);
    if (healthBar) healthBar->setActive(false);
    flagDestroy = false;
    flagLaserOK = false;
    speed = 1;
    coin = 2000;
    invoke<&station::Stop>("Stop", kDriftSeconds);
}

void station::ForgetLastLife() {
    // As with a pooled boss: a previous life's pending steps must not drive this one.
    cancelInvoke();
    // The cancelled calls may include the one that ends a damage flash or hides the beams, so both
    // are undone directly here.
    StationDamageEffectOff();
    if (Laser1) Laser1->setActive(false);
    if (Laser2) Laser2->setActive(false);
    // The bar turned against the last life's spin; it starts level with the station again.
    if (healthBar) healthBar->transform().setLocalRotation(-transform().localRotation());
}

void station::update() {
    const float dt = world().time().deltaTime();
    transform().rotate(kSpin * dt);
    // The bar is a child and inherits the hull's turn; the equal and opposite turn keeps it level.
    if (healthBar) healthBar->transform().rotate(-kSpin * dt);
    // An undamaged station keeps its bar hidden. The first hit makes the two values differ: 750 of
    // 1000 shows the bar at 0.75.
    if (hp == hpAll) return;
    if (healthBar && !healthBar->activeSelf()) healthBar->setActive(true);
    if (healthBarFill) healthBarFill->setFillAmount(hp / hpAll);
}

// --- the attack cycle ----------------------------------------------------------------------

void station::Stop() {
    if (!gameObject().activeSelf()) return;
    stopBody(&gameObject());
    stopBody(enemyCenter);
    Cycle::AfterStop(*this);
}

void station::Think() { Cycle::Think(*this); }
void station::FireForward() { Cycle::FireForward(*this); }
void station::FireShot() { Cycle::FireShot(*this); }
void station::FireArc() { Cycle::FireArc(*this); }
void station::FireAround() { Cycle::FireAround(*this); }

engine::Vec3 station::Muzzle() const { return transform().position(); }

template <auto Step>
void station::Schedule(const char* name, float delay) {
    invoke<Step>(name, delay);
}

void station::BeamsOn(int pattern) {
    if (pattern == boss_patterns::kFirstBeam) LaserOn();
}

// The beams bypass NextVolley: LaserOff resumes the cycle instead, so the next Think comes 12
// seconds after the beams appear, 10 lit and 2 of pause.
void station::LaserOn() {
    if (!gameObject().activeSelf()) return;
    if (Laser1) Laser1->setActive(true);
    if (Laser2) Laser2->setActive(true);
    invoke<&station::LaserOff>("LaserOff", kBeamSeconds);
}

// Not tied to the station's life: a pending off still hides the beams of a destroyed station.
void station::LaserOff() {
    if (Laser1) Laser1->setActive(false);
    if (Laser2) Laser2->setActive(false);
    Cycle::AfterBeams(*this);
}

// --- the extra fans ----------------------------------------------------------------------

void station::CenterShot() { boss_patterns::FireFan(objectManager, muzzle(shotPointTr1, transform()), kCenterFan, 10); }
void station::TopShot() { boss_patterns::FireFan(objectManager, muzzle(shotPointTr2, transform()), kTopFan, 10); }
void station::BottomShot() { boss_patterns::FireFan(objectManager, muzzle(shotPointTr3, transform()), kBottomFan, 10); }

// --- damage ------------------------------------------------------------------------------

void station::StationDamageEffectOn() {
    // Without a second sprite the hull keeps its normal look, and the call that restores it does
    // no harm.
    if (spriteRenderer && sprites.size() > 1) spriteRenderer->sprite = sprites[1];
    invoke<&station::StationDamageEffectOff>("StationDamageEffectOff", 0.1f);
}

void station::StationDamageEffectOff() {
    if (spriteRenderer && !sprites.empty()) spriteRenderer->sprite = sprites[0];
}

void station::OnHit(int dmg) {
    StationDamageEffectOn();
    hp -= static_cast<float>(dmg);
    // Exactly zero counts as destroyed; any remainder above zero lets the station fight on.
    if (hp > 0) return;
    const bool wasDestroyed = flagDestroy;
    flagDestroy = !flagDestroy;
    if (wasDestroyed || !gameObject().activeSelf()) return;

    const engine::Vec3 here = transform().position();
    engine::Random& random = world().random();
    // The item and its place are drawn before the pool is asked.
    const auto i = static_cast<std::size_t>(random.range(0, 4));
    const float r1 = random.range(-0.5f, 0.5f);
    const float r2 = random.range(-0.5f, 0.5f);
    if (objectManager && i < itemObjs2.size())
        if (engine::GameObject* drop = objectManager->MakeObj(itemObjs2[i]))
            drop->transform().setPosition({here.x + r1, here.y + r2, here.z});

    SoundManager::Play("explosion");
    if (explosion) world().instantiate(explosion, here);
    GlobalData::CountHitEnemy(1);

    // Deactivating ends the attack cycle, since a Think or volley still pending returns at its
    // active check.
    gameObject().setActive(false);
    transform().setRotation(0.0f);
    // The new state is in place before StageEnd is called. BossAlarm had set it to 1 when the boss
    // appeared.
    if (GameManager::instance) GameManager::instance->bossStat = GameManager::kBossDestroyed;
    if (manager) manager->StageEnd();
}
