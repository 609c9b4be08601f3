#pragma once
/// The clocks of a world: game time, which follows the time scale, and unscaled time.

#include <cstdint>

namespace engine {

/// The clocks of the world. Game time follows the time scale; unscaled time does not.
/// Owned by the `World`, which moves them once per frame; everything else only reads them.
class Time {
public:
    /// Seconds of game time this frame (fixed 0.02 inside a physics step).
    float deltaTime() const { return inPhysicsStep_ ? fixedDeltaTime_ : deltaTime_; }
    /// Seconds of real (headless: fixed) time this frame, whatever the time scale.
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game time since the world started.
    double time() const { return time_; }
    /// Unscaled time since the world started (frames under a full-screen ad excluded).
    double unscaledTime() const { return unscaledTime_; }
    /// How fast game time runs (1 normal, 0 paused).
    float timeScale() const { return timeScale_; }
    /// The physics step in game seconds (0.02).
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    /// Frames completed so far (the frame running has this number).
    std::uint64_t frameCount() const { return frameCount_; }

private:
    friend class World;
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double physicsTime_ = 0.0;
    float timeScale_ = 1.0f;
    float fixedDeltaTime_ = 0.02f;
    bool inPhysicsStep_ = false;
    std::uint64_t frameCount_ = 0;
};

/// Rounding in accumulated frame times must not push a due call, wait or physics step into
/// the next frame: anything due within this many seconds of now is due now.
inline constexpr double kTimeEpsilon = 1e-6;

}  // namespace engine
