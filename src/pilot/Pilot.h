#pragma once
/// The autoplay pilot: plays the game as a decent player would, through the same input a
/// finger gives (it queues touches; it never moves the ship itself). It steers clear of
/// bullets, beams, ships and asteroids, goes for coins and items, lines up with what it
/// must shoot down, taps the bomb button when cornered or when the bombs in stock can finish the
/// stage's boss (the stock is full again at the next stage), and taps through the panels.
///
/// It runs for a whole run (`--autoplay`: its object survives scene loads) or as the title
/// screen's demonstration, which plays one stage in a scratch session of the store, so a
/// demo changes no progress, settings or cool-downs; any tap returns to the title.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

class GameManager;
class PlayerScript;

class Pilot : public engine::Behaviour {
public:
    /// The live pilot, or nullptr.
    static Pilot* instance;

    // Editor values.
    bool demo = false;  ///< a demonstration for the title: one stage, then back to it
    engine::GameObject* caption = nullptr;  ///< "DEMO — tap to play", shown while a demo runs
    float maxSpeed = 11.0f;  ///< how fast the finger moves the ship at most, units per second
    float homeX = -5.0f;  ///< where the ship waits when nothing calls it elsewhere
    float tapDelay = 1.0f;  ///< seconds a panel shows before the pilot taps it, as a reader would

    /// Fingers the pilot uses; any other finger is the player's.
    static constexpr std::int64_t kSteerFinger = 0x5001;
    static constexpr std::int64_t kTapFinger = 0x5002;

    void onCreate() override;
    void onDestroy() override;
    void update() override;

    /// Ends the demonstration: the store and the shared data as they were, then the title
    /// again, or, when `play`, a game as the title's START begins it ("tap to play").
    void EndDemo(bool play = false);

private:
    /// Something to avoid (weight > 0) or to collect (weight < 0), as seen this frame.
    struct Thing {
        engine::Vec2 centre;
        engine::Vec2 velocity;
        engine::Vec2 half;  ///< half extents in its own frame
        float cosA, sinA;  ///< its rotation
        float weight;
        bool lethal;  ///< costs a life, not a hull point
        bool dormant;  ///< a beam that is off now: nothing to bomb yet
        float spin;  ///< radians per second it turns about `pivot` (a turning beam)
        engine::Vec2 pivot;
    };
    /// What one candidate move would meet.
    struct Outlook {
        float danger = 0.0f;
        float hitSoon = 0.0f;  ///< weight of the contacts within the next 0.3 s
    };

    void BeginDemo();
    /// What the player did to the demonstration this frame.
    enum class Touched { Nothing, Back, Play };
    Touched PlayerTouched() const;
    void Look(const PlayerScript& ship, const GameManager& gm);
    /// A foe's beams that are off now: where they will flash on is no place to wait.
    void LookForBeams(const engine::GameObject& foe, engine::Vec2 velocity, engine::Vec2 shipAt, int depth);
    /// Notes a bomber, the nearest to its line first.
    void TrackBomber(const Thing& t);
    /// Keeps `t` when it could meet the ship soon.
    void Consider(const Thing& t, engine::Vec2 shipAt);
    /// Moves tried each frame: standing still, then each direction at full and at less than
    /// half speed.
    static constexpr int kDirections = 16;
    static constexpr int kMoves = 1 + 2 * kDirections;
    /// The moves at `maxSpeed` (made again only when it changes), and their order by x.
    void MakeMoves();
    /// What each of the moves from `from` would meet, into `out`: every threat is tested only
    /// against the moves that bring the ship near it.
    void Judge(PlayerScript& ship, engine::Vec2 from, std::array<Outlook, kMoves>& out);
    engine::Vec2 Goal(engine::Vec2 from, const GameManager& gm) const;
    void Steer(PlayerScript& ship, const GameManager& gm);
    void MoveFinger(engine::Vec2 shipFrom, engine::Vec2 shipTo);
    void LiftFinger();
    /// Taps the control bound to `operation` once it has shown for `tapDelay`; true if one is there.
    bool TapWhenShown(const char* operation);
    void Tap(engine::Vec2 screen);

    /// How far around a thing's centre the ship can feel it, in the thing's own frame (`ex`,
    /// `ey`: the ship's box seen there) and upright (`rx`, `ry`).
    struct Reach {
        float ex, ey, margin, rx, ry;
    };
    std::array<engine::Vec2, kMoves> moves_{};
    std::array<int, kMoves> movesByX_{};
    int lowestMove_ = 0, highestMove_ = 0;  ///< the moves of least and most y
    float movesSpeed_ = -1.0f;  ///< the `maxSpeed` the moves were made at
    std::vector<Thing> threats_;
    std::vector<Reach> reach_;  ///< by threat, for those that do not turn
    /// `th`'s reach at rotation (`cosA`, `sinA`) for a ship of half extents `shipHalf`.
    static Reach ReachOf(const Thing& th, float cosA, float sinA, engine::Vec2 shipHalf);
    std::vector<Thing> goodies_;
    bool sweep_ = false;  ///< a boss's beam sweeps its fan
    engine::Vec2 sweepRoot_{};
    float bossHull_ = 0.0f;  ///< hit points of the stage boss in view, 0 if none
    bool bomber_ = false;  ///< a bomber is on its way
    engine::Vec2 bomberAt_{};
    engine::Vec2 lastVelocity_{};
    engine::Vec2 finger_{};
    bool fingerDown_ = false;
    bool tapDown_ = false;
    float shownFor_ = 0.0f;  ///< how long the control about to be tapped has shown
    float bombRest_ = 0.0f;  ///< seconds before another bomb
    bool demoRunning_ = false;

    /// The shared data's stage statistics, reward flags and cool-downs before a demo.
    struct SharedState {
        std::int32_t allEnemyNum, hitEnemyNum, stageScore;
        float hitRatio;
        bool flagRewardPanelOnEndScene, flagRewardPanelOnGameScene, flagRewardMoney, flagRewardItems, flagAdCoolTime,
            flagAdCoolTimePop;
    };
    SharedState shared_{};
};
