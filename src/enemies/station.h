#pragma once
/// The space station: a boss of its own that drifts in, stops, spins in place and runs an
/// attack cycle of four bullet patterns and a pair of turning beams until it is destroyed.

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

class station : public engine::Behaviour {
public:
    /// Degrees per second the station turns in place; what rides on it turns along.
    static constexpr float kSpin = 30.0f;

    int type = 0;  ///< not read by the game
    float hp = 5000.0f;  ///< set by the spawner to 1000 + 10 x stage
    float hpAll = 5000.0f;  ///< full hit points (health bar)
    float speed = 1.0f;  ///< drift speed; read by the spawner
    float coin = 2000.0f;  ///< worth of the coin the player's bullets drop on its death
    std::vector<const engine::Sprite*> sprites;  ///< 0 normal, 1 damaged
    engine::SpriteRenderer* spriteRenderer = nullptr;  ///< shows `sprites`
    int patternIndex = 0;  ///< 0..3 bullet patterns, 4 the beams
    int curPatternCount = 0;  ///< volleys of the pattern fired so far
    std::vector<int> maxPatternCount;  ///< volleys per bullet pattern
    engine::Template explosion;  ///< copied where the station is destroyed
    ObjectManager* objectManager = nullptr;  ///< the pools its bullets come from
    GameManager* manager = nullptr;  ///< the controller: the stage index, the stage end on its death
    engine::GameObject* player = nullptr;  ///< the ship its aimed sprays aim at
    engine::GameObject* enemyCenter = nullptr;  ///< the core, stopped with the station
    engine::GameObject* healthBar = nullptr;  ///< a child; kept level while the station spins
    engine::SpriteFill* healthBarFill = nullptr;  ///< the bar's fill, hp / hpAll
    engine::GameObject* shotPointTr1 = nullptr;  ///< muzzle of CenterShot
    engine::GameObject* shotPointTr2 = nullptr;  ///< muzzle of TopShot
    engine::GameObject* shotPointTr3 = nullptr;  ///< muzzle of BottomShot
    bool flagDestroy = false;  ///< its death is handled once
    std::vector<std::string> itemObjs2;  ///< drop kinds (power-ups only), filled on creation

    /// Room for the drop kinds, so the station's creation mid-stage allocates nothing.
    station() { itemObjs2.reserve(5); }
    engine::GameObject* Laser1 = nullptr;  ///< one of the pair of turning beams
    engine::GameObject* Laser2 = nullptr;  ///< the other beam
    bool flagLaserOK = false;  ///< from stage index 10 on: the beams may be picked

    void onCreate() override;
    void onEnable() override;
    void update() override;

    // The attack cycle.
    void Stop();
    void Think();
    void FireForward();
    void FireShot();
    void FireArc();
    void FireAround();
    void LaserOn();
    void LaserOff();

    // Extra fans from the three muzzles, called from the station's own timeline.
    void CenterShot();
    void TopShot();
    void BottomShot();

    void OnHit(int dmg);
    void StationDamageEffectOn();
    void StationDamageEffectOff();

private:
    friend struct boss_patterns::AttackCycle<station>;
    /// The station's pauses and pattern sizes.
    static const boss_patterns::CycleSettings kCycle;
    void ForgetLastLife();
    /// Its bullets leave from its middle.
    engine::Vec3 Muzzle() const;
    template <auto Step>
    void Schedule(const char* name, float delay);
    /// The pair of beams for the beam pattern.
    void BeamsOn(int pattern);
};
