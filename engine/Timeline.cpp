/*
 * Cues stay sorted by time, so update only compares the clock with the cue at next_ and runs those
 * due, several in one long frame.
 */
#include "engine/Timeline.h"

#include <algorithm>

#include "engine/World.h"

namespace engine {

void Timeline::addCue(float time, std::string name, std::function<void()> action) {
    Cue cue{std::max(0.0f, time), std::move(name), std::move(action)};
    // Cues with equal times keep the order they were added.
    const auto at =
        std::upper_bound(cues_.begin(), cues_.end(), cue.time, [](float t, const Cue& c) { return t < c.time; });
    cues_.insert(at, std::move(cue));
}

void Timeline::onEnable() {
    elapsed_ = 0.0;
    loopStart_ = lead;
    next_ = 0;
}

void Timeline::update() {
    if (cues_.empty()) return;
    elapsed_ += world().time().deltaTime();
    for (;;) {
        if (next_ == cues_.size()) {
            if (period <= 0.0f) return;  // played once
            // With lead 1 and period 2, loops start at 1, 3, 5, whatever the frame rate.
            loopStart_ += period;
            next_ = 0;
        }
        const Cue& cue = cues_[next_];
        if (elapsed_ < loopStart_ + cue.time) return;
        // Advance first: an action that reactivates the object has onEnable reset next_ to 0,
        // which must stand.
        ++next_;
        world().trace().event("cue", {{"obj", World::traceName(gameObject())}, {"name", cue.name}});
        if (cue.action) cue.action();
        if (!gameObject().activeInHierarchy()) return;  // the cue ended its object's life
    }
}

}  // namespace engine
