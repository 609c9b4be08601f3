#pragma once
/// Watching a replay in a window: a "REPLAY" banner across the top with a pause control and a
/// speed control (1x or 2x), and the keys that do the same. While a replay is watched nothing
/// the viewer does reaches the game: the replay's own input plays it.

#include <SDL.h>

#include <string>

#include "engine/Math.h"

namespace engine {

class Resources;

class ReplayWatch {
public:
    /// The banner's text.
    static constexpr const char* kBanner = "REPLAY";

    ReplayWatch() = default;
    ReplayWatch(const ReplayWatch&) = delete;
    ReplayWatch& operator=(const ReplayWatch&) = delete;
    ~ReplayWatch();

    /// What a window event meant to the viewer.
    enum class Act { None, Stop };
    /// Space or P pauses and plays on, F or 2 switches the speed, Escape or back stops
    /// watching; a tap or click on the banner's controls does what they say. `window` is the
    /// window's size in its own pixels (the events' coordinates).
    Act handle(const SDL_Event& e, Vec2 window);

    /// Game seconds per real second: 0 while paused, else 1 or 2.
    float rate() const { return paused_ ? 0.0f : static_cast<float>(speed_); }
    bool paused() const { return paused_; }
    int speed() const { return speed_; }
    void togglePause() { paused_ = !paused_; }
    void toggleSpeed() { speed_ = speed_ == 1 ? 2 : 1; }

    /// Draws the banner over the whole output of `renderer` (`scale`: output pixels per window
    /// pixel); the viewport is reset to all of it.
    void draw(SDL_Renderer* renderer, Vec2 window, Vec2 scale, const Resources& resources);
    /// Frees the labels' textures.
    /// @warning Call it before destroying the renderer they were made with.
    void release();

    /// Where the banner and its two controls are in a window of `window` pixels.
    struct Layout {
        SDL_FRect banner, pause, speed;
    };
    static Layout layout(Vec2 window);
    /// Where the game of a `screen`-sized replay is drawn: the largest box of its shape in the
    /// window below the banner, so that the banner hides nothing of it.
    static SDL_FRect gameBox(Vec2 screen, Vec2 window);

private:
    enum Label { kReplay, kPause, kPlay, kOne, kTwo, kLabels };
    void makeLabels(SDL_Renderer* renderer, int height, const Resources& resources);

    bool paused_ = false;
    int speed_ = 1;
    SDL_Renderer* for_ = nullptr;
    int forHeight_ = 0;
    SDL_Texture* labels_[kLabels] = {};
    int labelW_[kLabels] = {}, labelH_[kLabels] = {};
};

/// The largest box of `screen`'s shape centred in `window`: where a watched replay's game is
/// drawn, whatever the window's shape (its screen is the recorded one).
SDL_FRect fitInside(Vec2 screen, Vec2 window);

}  // namespace engine
