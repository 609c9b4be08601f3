#pragma once
/// Every enemy ship, from the smallest fighter to the stage boss; `type` selects its behaviour.

#include <array>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/World.h"
#include "src/enemies/AttackCycle.h"

namespace engine {
class SpriteFill;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class GameManager;
class ObjectManager;

class EnemyScript : public engine::Behaviour {
public:
    int type = 0;  ///< an `enemy_type` (EnemyTypes.h), set on the template
    float hp = 5.0f;
    float hpAll = 0.0f;  ///< full hit points (health bar)
    float speed = 3.0f;  ///< units per second; read by the spawner
    float coin = 0.0f;  ///< worth of a dropped coin
    std::vector<const engine::Sprite*> sprites;  ///< 0 normal, 1 damaged
    engine::SpriteRenderer* spriteRenderer = nullptr;
    float enemyShotDelay = 3.0f;  ///< seconds between two volleys
    float time = 0.0f;  ///< seconds towards the next volley; kept across lives
    engine::Template enemyShot;  ///< not read by the game
    engine::Template enemyShotBoss;  ///< not read by the game
    int bossMoveStep = 0;
    ObjectManager* objectManager = nullptr;
    GameManager* manager = nullptr;
    engine::GameObject* player = nullptr;
    int patternIndex = 0;
    int curPatternCount = 0;
    std::vector<int> maxPatternCount;  ///< volleys per boss pattern
    engine::Template explosion;
    std::vector<std::string> itemObjs2;  ///< drop kinds, filled on creation
    bool flagDestroy = false;  ///< guard kept by the player's bullets and beam
    engine::GameObject* healthBar = nullptr;  ///< a boss's bar, a child drawn above it
    engine::SpriteFill* healthBarFill = nullptr;  ///< the bar's fill, hp / hpAll
    engine::GameObject* YellowLaser = nullptr;
    engine::GameObject* PurpleLaser = nullptr;
    engine::GameObject* boomEffect = nullptr;  ///< the full-screen bomb effect
    engine::GameObject* laserAttack = nullptr;  ///< a type-6 ship's pulsing beam
    float laserYellowDelay = 0.0f;
    bool laserToggle = false;
    bool flagLaserOK = false;
    int bossRandomSpeed = 0;
    float bossPosMin = 0.0f;
    float bossPosMax = 0.0f;

    void onCreate() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onLeaveView() override;

    void OnHit(int dmg);
    void EnemyDamageEffectOn();
    void EnemyDamageEffectOff();
    void OffBoomEffect();
    void CheckBombPosition();

    // The boss's attack cycle and movement.
    void Stop();
    void Think();
    void FireForward();
    void FireShot();
    void FireArc();
    void FireAround();
    void YellowLaserOn();
    void YellowLaserOff();
    void PurpleLaserOn();
    void PurpleLaserOff();
    void BossMove();
    void UpdateHealthBar();

private:
    friend struct boss_patterns::AttackCycle<EnemyScript>;
    /// The boss's pauses and pattern sizes.
    static const boss_patterns::CycleSettings kCycle;
    void ForgetLastLife();
    engine::Vec3 Muzzle() const;
    /// Schedules a step of the attack cycle (after the entry's Stop).
    template <auto Step>
    void Schedule(const char* name, float delay);
    /// The yellow beam for the first beam pattern, the purple one for the second.
    void BeamsOn(int pattern);
    void DrawBossSpeed();
    void Volley();

    double stopDue_ = 0.0;  ///< when this life's Stop is due
    bool cycleScheduled_ = false;  ///< this life's cycle has scheduled a step beyond its Stop
    void Fire(const char* kind, engine::Vec3 at, engine::Vec2 impulse, bool resetRotation);
    void UpdateLaserAttack();
};
