#pragma once
/// Translates SDL's events into the world's input: fingers, the mouse as the first touch,
/// the back key, and what the window's life means for the run.

#include <cstdint>

#include "engine/Math.h"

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
    enum class Effect { None, Quit, Pause, Resume, Resized };

    /// Queues the input `e` carries into `input`. Finger coordinates (0..1) become logical
    /// pixels of `input.screenSize()`. A resize updates the screen size.
    /// Escape, the Android back key and a gamepad's B press the button "Cancel".
    Effect handle(const SDL_Event& e, Input& input);
    /// Ends every touch in progress as Canceled (the app went to the background).
    void cancelAll(Input& input);

private:
    void track(std::int64_t id, bool down);
    static constexpr int kMaxFingers = 10;
    std::int64_t fingers_[kMaxFingers]{};
    int fingerCount_ = 0;
    bool mouseDown_ = false;
};

}  // namespace engine
