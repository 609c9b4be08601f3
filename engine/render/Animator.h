#pragma once
/// Animation controllers: named triggers that play small tween clips in game time.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

/// One key of a clip: the values a property reaches at `time` (seconds from the clip's start).
/// A property a key leaves unset is interpolated between the keys that set it.
struct AnimKey {
    float time = 0.0f;
    std::optional<float> alpha;  ///< alpha of the object's sprite renderer or UI graphic (Text, Image)
    std::optional<float> scale;  ///< uniform local scale (x and y; z is kept)
    std::optional<Vec2> offset;  ///< local position relative to the object's rest position
};

/// A clip played when its trigger fires. Keys may come in any order.
struct AnimClip {
    std::string trigger;
    std::vector<AnimKey> keys;
};

/// Plays the clip of a trigger ("On", "In", "Out"...) from its start, interpolating each
/// property linearly between its keys and holding the last values when the clip ends.
/// Runs in game time (frozen while the time scale is 0) unless `unscaledTime` is set.
/// The rest position for `offset` is the object's local position when the animator first
/// becomes active.
/// @warning Firing a trigger restarts its clip and replaces any clip that was playing.
class Animator : public Behaviour {
public:
    /// Follow unscaled time (keeps playing during a pause).
    bool unscaledTime = false;

    /// Adds a clip (at build time; replaces a clip with the same trigger).
    void addClip(AnimClip clip);
    /// Starts the clip of `trigger` at once (its first values apply before this returns).
    /// An unknown trigger is logged and changes nothing.
    void setTrigger(std::string_view trigger);
    /// True while a clip has time left to run.
    bool isPlaying() const { return playing_ >= 0; }
    /// The trigger fired last ("" before the first).
    const std::string& lastTrigger() const { return lastTrigger_; }
    /// Seconds into the current clip.
    float clipTime() const { return time_; }

    void onCreate() override;
    void update() override;

private:
    void apply(const AnimClip& clip, float t);
    Color* tint();

    std::vector<AnimClip> clips_;
    std::vector<float> durations_;
    int playing_ = -1;
    int current_ = -1;
    float time_ = 0.0f;
    std::string lastTrigger_;
    Color* tint_ = nullptr;  ///< the colour of the renderer or graphic whose alpha is animated
    bool alphaMissingLogged_ = false;
    Vec3 rest_{};
    bool restTaken_ = false;
};

}  // namespace engine
