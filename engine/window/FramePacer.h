#pragma once
/// Frame pacing of a window: never more frames than the display shows.

#include <cstddef>

namespace engine {

/// Decides how long a window waits after each present. A renderer that waits for the
/// display's refresh (vsync) needs no wait; one that does not, or only claims to (software
/// fallbacks do), is held to the display's rate by a limiter. The claim is checked against
/// the real intervals between presents.
class FramePacer {
public:
    /// Starts over for a display of `displayHz` (0 or less when unknown: 60) and a renderer
    /// that does (`vsync`) or does not claim to wait for it.
    void reset(double displayHz, bool vsync);

    /// Call right after each present with the time in seconds (any steady clock). Returns the
    /// seconds to wait before starting the next frame (0 when the display paces the frames).
    double presented(double now);

    /// Forgets the last present (after a pause), so the time away is not taken for a frame.
    void restart() { last_ = -1.0; }

    /// Whether the limiter paces the frames (the renderer does not wait for the display).
    bool limiting() const { return limiting_; }
    /// Seconds between two refreshes of the display.
    double period() const { return period_; }

    /// Presents a renderer that claims vsync is judged by, and how many of them may come
    /// sooner than `kQuick` of a period before the claim is taken as false.
    static constexpr std::size_t kJudged = 30;
    static constexpr std::size_t kQuickAllowed = 10;
    static constexpr double kQuick = 0.75;

private:
    double period_ = 1.0 / 60.0;
    bool limiting_ = false;
    double last_ = -1.0;  ///< the previous present, or -1
    double deadline_ = -1.0;  ///< when the limiter lets the next frame go
    std::size_t judged_ = 0;
    std::size_t quick_ = 0;
};

}  // namespace engine
