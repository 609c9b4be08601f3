#pragma once
/// The player's ship: drag movement, automatic fire, collisions, pick-ups, damage and lives.

#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/World.h"

namespace engine {
class Image;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class GameManager;
class ObjectManager;

class PlayerScript : public engine::Behaviour {
public:
    engine::Template explosion;  ///< copied where the ship is destroyed or rams something
    engine::Template shotEffect;  ///< hit spark, copied when an enemy bullet hits the ship
    float speed = 10.0f;  ///< not read by the game
    float protact = 100.0f;  ///< not read by the game
    engine::Transform* shotPointTr = nullptr;  ///< muzzle point
    engine::GameObject* shot = nullptr;  ///< not read by the game
    GameManager* manager = nullptr;
    ObjectManager* objectManager = nullptr;
    engine::GameObject* enemyStation = nullptr;  ///< damaged by the bomb
    engine::Vec3 min{};  ///< lower-left corner of the play area
    engine::Vec3 max{};  ///< upper-right corner of the play area
    engine::Vec2 colSize{};  ///< the ship's collider size, read on creation
    engine::Vec2 chrSize{};  ///< half of colSize
    engine::Vec3 initMousePos{};  ///< not read by the game
    int power = 0;  ///< weapon power level, kept by the controller
    int maxPower = 0;  ///< not read by the game
    float score = 0.0f;  ///< not read by the game
    int life = 0;  ///< lives left
    int boomCount = 0;  ///< bombs in stock
    int maxBoomCount = 0;  ///< stock at which a bomb pick-up gives points instead
    int protectCount = 0;  ///< hull points, 0..20
    std::vector<const engine::Sprite*> sprites;  ///< 0 normal, 1 damage flash
    engine::SpriteRenderer* playerSpriteRenderer = nullptr;
    bool isHit = false;  ///< cleared by the controller on respawn
    bool isStageFinish = false;  ///< flying out at the stage end: no drag, no fire
    bool isRespawnTime = false;  ///< invulnerable
    engine::SpriteRenderer* spriteRanderer = nullptr;  ///< same renderer; its alpha shows invulnerability
    engine::GameObject* boomEffect = nullptr;
    engine::Vec3 inputPosition{};  ///< world position of the touch this frame
    engine::Vec3 inputFirstPosition{};  ///< the drag anchor
    engine::Vec3 moveDir{};  ///< this frame's drag displacement
    engine::GameObject* healthBar = nullptr;  ///< not read by the ship
    engine::Image* healthBarFill = nullptr;
    float shotMax = 0.15f;  ///< seconds between two shots
    float shotDelay = 0.0f;  ///< seconds since the last shot

    static constexpr int kFullHull = 20;

    void onCreate() override;
    void onEnable() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;

    void Unbeatable();
    void MoveMobile();
    engine::Vec3 GetInputPosition(engine::Vec3 position);
    engine::Vec3 CheckPlayerBoundary(float x, float y);

    void PlayerShot();
    void PlayerNormalShot();
    void PlayerThreeShot();

    void PlayerDestroy();
    void PlayerDamageEffectOn();
    void PlayerDamageEffectOff();
    void OnVibrate();

    /// The bomb: spends one from the stock, flashes the screen, shakes the camera, hits every
    /// active asteroid (500), enemy ship and boss (300) and the station (300) through their own
    /// damage steps, and removes every enemy and boss bullet. With an empty stock it only
    /// refreshes the bomb icons.
    void BoomButton();
    void OffBoomEffect();
    /// What one bomb takes off an enemy ship or a boss.
    static constexpr int kBombOnShip = 300;

private:
    // The trigger hook's groups: each returns whether the contact was of its tags and took
    // effect on the ship (not ignored by the protection).
    /// Coins and power-up items.
    bool PickUp(engine::GameObject& item);
    /// Asteroids, enemy ships, bosses and the station: the hull is emptied.
    bool Ram(engine::GameObject& other);
    /// Enemy beams: the hull is emptied, shield or not.
    bool LaserHit(const engine::GameObject& beam);
    /// Enemy and boss bullets: one hull point.
    bool ShotHit(engine::GameObject& bullet);
    /// After a contact took effect: an empty hull on an active ship costs a life.
    void CheckLife();
    bool ShieldRuns() const;
    void FireBullet(engine::Vec2 impulse);
    void Bonus();
    void EmptyHull();
    void SetHull(int points);
    void Explode();
    /// Respawn, or the end of the game when no life is left.
    void AfterLifeLost();
    /// The touch that steers this frame: the finger that began the drag until it lifts;
    /// nullptr while a new drag is only being anchored.
    const engine::Touch* SteeringTouch(const engine::Input& input);

    bool steering_ = false;  ///< a finger steers the ship
    double lastFlashAt_ = -1.0;  ///< game time of the last damage flash
    std::int64_t steeringFinger_ = 0;  ///< which finger, while `steering_`
};
