#include "engine/window/FramePacer.h"

#include <algorithm>

namespace engine {

void FramePacer::reset(double displayHz, bool vsync) {
    period_ = 1.0 / (displayHz > 0.0 ? displayHz : 60.0);
    limiting_ = !vsync;
    last_ = deadline_ = -1.0;
    judged_ = quick_ = 0;
}

double FramePacer::presented(double now) {
    if (!limiting_ && last_ >= 0.0 && judged_ < kJudged) {
        // A present that returns long before the next refresh did not wait for it.
        ++judged_;
        if (now - last_ < kQuick * period_) ++quick_;
        if (quick_ > kQuickAllowed) limiting_ = true;
    }
    last_ = now;
    if (!limiting_) return 0.0;
    // Frames leave on a grid of refreshes; one that ran late starts the grid afresh rather
    // than rushing the next ones to catch up.
    if (deadline_ < 0.0 || now - deadline_ > period_) deadline_ = now;
    deadline_ += period_;
    return std::max(0.0, deadline_ - now);
}

}  // namespace engine
