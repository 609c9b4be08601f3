#pragma once
/// Timelines: an object's own beat, a looping list of named actions set with the scene.

#include <functional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

/// Runs its cues at their times after each activation of its object, in game time: once
/// `lead` seconds have passed, then every `period` seconds (the events of an animation that
/// call an operation by name). Each cue is traced as a "cue" event with its name. It stops
/// while the object is inactive and starts from the beginning when it is activated again.
/// @warning Give cue times from 0 up to `period`: a later cue fires late, with the next loop.
class Timeline : public Behaviour {
public:
    /// One named call at a time of the loop.
    struct Cue {
        float time = 0.0f;  ///< seconds into the loop
        std::string name;  ///< for the trace: the operation it calls
        std::function<void()> action;  ///< what the cue does
    };

    /// Seconds from activation to the first loop.
    float lead = 0.0f;
    /// Length of a loop in seconds; 0 or less runs the cues once.
    float period = 0.0f;

    /// Adds a cue (at build time; cues may come in any order).
    void addCue(float time, std::string name, std::function<void()> action);
    /// Seconds since the last activation, in game time.
    double elapsed() const { return elapsed_; }

    void onEnable() override;
    void update() override;

private:
    std::vector<Cue> cues_;  ///< sorted by time
    double elapsed_ = 0.0;
    double loopStart_ = 0.0;
    std::size_t next_ = 0;
};

}  // namespace engine
