#pragma once
/// Translates SDL's events into the world's input: fingers, the mouse as the first touch,
/// the back key, and what the window's life means for the run.

#include <cstdint>
#include <string_view>

#include "engine/Math.h"
#include "engine/window/Letterbox.h"

union SDL_Event;

namespace engine {

class Input;

/// Finger id the left mouse button's "touch" carries.
inline constexpr std::int64_t kMouseFingerId = -1;

/// Stateful translation of SDL events (Adapter): remembers which fingers and whether the
/// mouse button are down, so that a pause can cancel them.
class SdlEvents {
public:
    /// What an event means for the run beyond input.
    enum class Effect { None, Quit, Pause, Resume, Resized, SaveReplay };

    /// Queues the input `e` carries into `input`. Finger coordinates (0..1) and mouse
    /// positions become logical pixels of the game's screen (the letterbox's band once a
    /// window size is known, else `input.screenSize()`). A resize updates the screen size.
    /// Keys and a gamepad's buttons and left stick go in by SDL's names (Escape and a pad's B
    /// also press "Cancel", as the Android back key does); F5 asks for the run's replay to be
    /// saved.
    /// Leaving the screen (minimised, hidden, app background, focus lost) presses
    /// `kBackgroundButton`, coming back `kForegroundButton`; not in the first `kSettleMs`
    /// after SDL started, while the window is still being made.
    Effect handle(const SDL_Event& e, Input& input);
    /// Lets go of every key and pad button held, and centres the stick (a pad went away).
    void releaseAll(Input& input);
    /// Ends every touch in progress as Canceled and lets go of the keys (the app went to the
    /// background).
    void cancelAll(Input& input);
    /// The window is `window` logical pixels: the game's screen becomes its letterbox band.
    void setWindowSize(Input& input, Vec2 window);
    /// Where the game sits in the window (the whole window until a size is known).
    const Letterbox& view() const { return view_; }

    /// Milliseconds after SDL's start in which the window's comings and goings are its own.
    static constexpr std::uint32_t kSettleMs = 1000;

private:
    // The kinds of event `handle` passes on.
    Effect windowEvent(const SDL_Event& e, Input& input);
    void fingerEvent(const SDL_Event& e, Input& input);
    void mouseEvent(const SDL_Event& e, Input& input);
    Effect keyEvent(const SDL_Event& e, Input& input);
    void padEvent(const SDL_Event& e, Input& input);
    /// Window pixels to pixels of the game's screen (the whole window until its size is known).
    Vec2 toScreen(Vec2 windowPixels, const Input& input) const;
    void track(std::int64_t id, bool down);
    /// Presses `button` unless the window is still settling.
    static void away(const SDL_Event& e, Input& input, std::string_view button);
    static constexpr int kMaxFingers = 10;
    std::int64_t fingers_[kMaxFingers]{};
    int fingerCount_ = 0;
    bool mouseDown_ = false;
    float axes_[2] = {0, 0};  ///< the left stick as last queued
    Vec2 window_{};  ///< logical pixels; zero until known
    Letterbox view_{};
};

}  // namespace engine
