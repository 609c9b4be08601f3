#pragma once
/// This frame's touches and named buttons, fed by the platform or by an input script.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are in pixels of the logical screen, origin at the
/// top-left corner, y growing downwards.
struct Touch {
    /// The platform's finger id (`kMouseFingerId` for the mouse), the phase this frame and
    /// the position.
    std::int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
};

/// The input state of one frame. Platform code (or the input script) queues raw events at
/// any time; `beginFrame` turns them into this frame's touches and button presses.
/// @warning A touch lifted in the frame it went down is reported as Began this frame and
/// Ended the next, so every touch is seen at least once.
class Input {
public:
    /// Reserves room for a busy frame's events, so play allocates nothing.
    Input();
    /// Queue one raw event of finger `id` (pixels of the logical screen) for the next frame.
    void fingerDown(std::int64_t id, Vec2 pos) { queue_.push_back({Ev::Down, id, pos}); }
    void fingerMove(std::int64_t id, Vec2 pos) { queue_.push_back({Ev::Move, id, pos}); }
    void fingerUp(std::int64_t id) { queue_.push_back({Ev::Up, id, {}}); }
    void fingerCancel(std::int64_t id) { queue_.push_back({Ev::Cancel, id, {}}); }
    /// A named button went down ("Cancel" for Escape, the back key, a gamepad's B).
    void pressButton(std::string_view name);
    /// An on-screen control should be clicked, found by its bound operation's name.
    void pressOperation(std::string_view op) { operations_.emplace_back(op); }

    /// Applies the queued events: the previous frame's ended touches go, new ones begin.
    void beginFrame();

    /// Touches this frame, the first one first.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// @warning Throws for an index outside 0..touchCount()-1.
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    /// Whether the named button ("Cancel") went down this frame.
    bool buttonDown(std::string_view name) const;

    /// The simulated advertising service's next outcome ("earn", "close" or "fail").
    void queueAdOutcome(std::string_view outcome) { adOutcomes_.emplace_back(outcome); }
    /// Takes the oldest queued outcome; "" when none is queued.
    std::string takeAdOutcome() {
        if (adOutcomes_.empty()) return {};
        std::string o = std::move(adOutcomes_.front());
        adOutcomes_.pop_front();
        return o;
    }

    /// Operations queued by `pressOperation` this frame; the UI takes them.
    std::vector<std::string>& pendingOperations() { return frameOperations_; }

    /// The logical screen in pixels (the window's size, or `--size` in headless runs).
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 size) { screen_ = size; }

private:
    enum class Ev { Down, Move, Up, Cancel };
    struct Raw {
        Ev ev;
        std::int64_t id;
        Vec2 pos;
    };
    Touch* find(std::int64_t id);

    std::vector<Raw> queue_;  // raw events not yet applied, in arrival order
    std::vector<Raw> carry_;  // events held over to the next frame
    std::vector<Touch> touches_;
    std::vector<std::string> buttons_;  // queued
    std::vector<std::string> frameButtons_;  // down this frame
    std::vector<std::string> operations_;
    std::vector<std::string> frameOperations_;
    std::deque<std::string> adOutcomes_;
    Vec2 screen_{1280, 720};
};

}  // namespace engine
