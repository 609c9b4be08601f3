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

/// The button that goes down when the app leaves the screen (minimised, hidden, its browser
/// tab hidden, the phone's app switcher, the window losing focus): a game answers it by
/// pausing, so that coming back never finds it in live play.
inline constexpr std::string_view kBackgroundButton = "Background";
/// The button that goes down when the app is back on the screen.
inline constexpr std::string_view kForegroundButton = "Foreground";

/// One finger on the screen. Positions are in pixels of the logical screen, origin at the
/// top-left corner, y growing downwards.
struct Touch {
    /// The platform's finger id (`kMouseFingerId` for the mouse), the phase this frame and
    /// the position.
    std::int64_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{};
};

/// One raw event as it reaches the input: what a replay stores and plays back.
struct InputEvent {
    /// Which of the input's queueing calls the event stands for.
    enum class Kind {
        FingerDown,
        FingerMove,
        FingerUp,
        FingerCancel,
        Button,
        Operation,
        AdOutcome,
        ScreenSize,
        KeyDown,
        KeyUp,
        PadDown,
        PadUp,
        PadAxis
    };
    Kind kind = Kind::FingerUp;  ///< what happened
    std::int64_t finger = 0;  ///< the finger's id, for the finger kinds
    Vec2 position{};  ///< pixels; the screen's new size for ScreenSize; the axis' value in x for PadAxis
    std::string_view name;  ///< the button, operation, advertisement outcome, key, pad button or axis
};

/// A finger that keys and a gamepad steer with (the ship's drag, without a screen): the UI
/// never presses what lies under it.
inline constexpr std::int64_t kStickFingerId = -2;

/// Hears every raw event queued while it is attached (a run being recorded).
class InputTap {
public:
    virtual ~InputTap() = default;
    /// One event as it is queued; `event.name` lives only for the call.
    virtual void tapped(const InputEvent& event) = 0;
};

/// The input state of one frame. Platform code (or the input script) queues raw events at
/// any time; `beginFrame` turns them into this frame's touches and button presses.
/// @warning A touch lifted in the frame it went down is reported as Began this frame and
/// Ended the next, so every touch is seen at least once; one that moved in that frame is
/// Began at the point it went down, and Moved to where it went the next frame; one that moved
/// and lifted between two frames is Moved in the first and Ended in the next.
class Input {
public:
    /// Reserves room for a busy frame's events, so play allocates nothing.
    Input();
    /// Queue one raw event of finger `id` (pixels of the logical screen) for the next frame.
    void fingerDown(std::int64_t id, Vec2 pos) { raw({Ev::Down, id, pos}); }
    /// Finger `id` moved to `pos`.
    void fingerMove(std::int64_t id, Vec2 pos) { raw({Ev::Move, id, pos}); }
    /// Finger `id` lifted.
    void fingerUp(std::int64_t id) { raw({Ev::Up, id, {}}); }
    /// Finger `id` was taken away by the system: its touch ends Canceled.
    void fingerCancel(std::int64_t id) { raw({Ev::Cancel, id, {}}); }
    /// A named button went down ("Cancel" for Escape, the back key, a gamepad's B).
    void pressButton(std::string_view name);
    /// Key `name` (SDL's key name: "Up", "Space", "Return", "A") went down; Escape also
    /// presses "Cancel". Held keys stay down until `keyUp`.
    void keyDown(std::string_view name);
    /// Key `name` came up.
    void keyUp(std::string_view name);
    /// Gamepad button `name` (SDL's names: "a", "b", "start", "dpup") went down or up; "b"
    /// going down also presses "Cancel".
    void padButton(std::string_view name, bool down);
    /// Gamepad axis `axis` ("leftx", "lefty") is now at `value`, -1..1 (down and right positive).
    void padAxis(std::string_view axis, float value);
    /// Every key and pad button held (or queued to go down) comes up, and the stick centres:
    /// the window lost the keyboard, or the pad went away.
    void releaseKeysAndPad();
    /// An on-screen control should be clicked, found by its bound operation's name.
    void pressOperation(std::string_view op);
    /// Queues `event` as the call of its kind would (a replay playing back).
    void apply(const InputEvent& event);
    /// While set, `tap` hears every event queued, before it is queued; nullptr detaches it.
    /// @warning The tap must outlive its attachment; events the game itself queues while it
    /// is attached are heard too.
    void setTap(InputTap* tap) { tap_ = tap; }

    /// Applies the queued events: the previous frame's ended touches go, new ones begin.
    void beginFrame();

    /// Touches this frame, the first one first.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    /// @warning Throws for an index outside 0..touchCount()-1.
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    /// Whether the named button ("Cancel") went down this frame.
    bool buttonDown(std::string_view name) const;
    /// Whether key `name` is held down now.
    bool keyHeld(std::string_view name) const { return has(keysHeld_, name); }
    /// Whether key `name` went down this frame (held or already up again).
    bool keyPressed(std::string_view name) const { return has(keysPressed_, name); }
    /// Whether gamepad button `name` is held down now.
    bool padHeld(std::string_view name) const { return has(padHeld_, name); }
    /// Whether gamepad button `name` went down this frame.
    bool padPressed(std::string_view name) const { return has(padPressed_, name); }
    /// Gamepad axis `axis` ("leftx" or "lefty") now, -1..1; 0 for any other.
    float axis(std::string_view axis) const;
    /// Whether a key or a gamepad button went down this frame.
    bool anyKeyOrPadPressed() const { return !keysPressed_.empty() || !padPressed_.empty(); }

    /// The simulated advertising service's next outcome ("earn", "close" or "fail").
    void queueAdOutcome(std::string_view outcome);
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
    /// The logical screen is now `size` pixels (the game's band of the window); a tap hears it.
    void setScreenSize(Vec2 size);

private:
    /// A key, pad button or axis event waiting for the next frame.
    struct KeyRaw {
        InputEvent::Kind kind;
        std::string name;
        float value;
    };
    static bool has(const std::vector<std::string>& list, std::string_view name) {
        for (const std::string& s : list)
            if (s == name) return true;
        return false;
    }
    void applyKeys();

    enum class Ev { Down, Move, Up, Cancel };
    struct Raw {
        Ev ev;
        std::int64_t id;
        Vec2 pos;
    };
    Touch* find(std::int64_t id);
    /// This frame's touches after the queued events, some held over to the next frame.
    void applyTouches();
    /// One queued finger event on this frame's touches; false when it must wait for the next
    /// frame (so the touch is seen in each phase it went through).
    bool applyTouch(const Raw& r);
    void raw(const Raw& r);
    void tell(InputEvent::Kind kind, std::int64_t id = 0, Vec2 pos = {}, std::string_view name = {}) {
        if (tap_) tap_->tapped({kind, id, pos, name});
    }

    std::vector<Raw> queue_;  // raw events not yet applied, in arrival order
    std::vector<Raw> carry_;  // events held over to the next frame
    std::vector<Touch> touches_;
    std::vector<std::string> buttons_;  // queued
    std::vector<std::string> frameButtons_;  // down this frame
    std::vector<std::string> operations_;
    std::vector<std::string> frameOperations_;
    std::deque<std::string> adOutcomes_;
    std::vector<KeyRaw> keyQueue_;  // key and pad events not yet applied, in arrival order
    std::vector<std::string> keysHeld_, keysPressed_, padHeld_, padPressed_;
    float axes_[2] = {0, 0};  // leftx, lefty
    Vec2 screen_{1280, 720};
    InputTap* tap_ = nullptr;
};

}  // namespace engine
