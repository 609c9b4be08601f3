#pragma once
/// A landscape game on a screen of any shape: a portrait (or nearly square) window shows the
/// game in a band across its middle, with a hint to turn the phone in the bar above.

#include <string>

#include "engine/Math.h"
#include "engine/ui/RectTransform.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Resources;

/// Where the game is drawn in a window, in window pixels (origin top-left).
struct Letterbox {
    UiBox box;  ///< the game's area: the world's screen
    bool bars = false;  ///< the window is narrower than the game: bars above and below

    /// The narrowest screen the game lays out for (4:3); anything narrower is letterboxed.
    static constexpr float kMinAspect = 4.0f / 3.0f;

    /// The game's area in a window of `window` pixels: the whole window from 4:3 on, else
    /// the widest 4:3 band across its middle. A degenerate window is used whole.
    static Letterbox of(Vec2 window);
    /// A point of the window as a point of the game's screen, held inside it (a finger in
    /// a bar steers from the band's edge).
    Vec2 toScreen(Vec2 windowPoint) const;
};

/// Draws the bars of a letterboxed window and the hint in the upper one, over the whole
/// output of `renderer`. The hint is rendered once per renderer and width.
class LetterboxBars {
public:
    /// The hint shown above the game.
    static constexpr const char* kHint = "\u21bb  Turn your phone sideways\nfor the full view";

    LetterboxBars() = default;
    LetterboxBars(const LetterboxBars&) = delete;
    LetterboxBars& operator=(const LetterboxBars&) = delete;
    ~LetterboxBars();
    /// Frees the hint's texture.
    /// @warning Call it before destroying the renderer it was drawn with.
    void release();
    /// Draws onto the whole output (the viewport is reset to all of it and left so). `scale`
    /// is output pixels per window pixel.
    void draw(SDL_Renderer* renderer, const Letterbox& view, Vec2 scale, const Resources& resources);

private:
    void renderHint(SDL_Renderer* renderer, int width, const Resources& resources);
    SDL_Renderer* for_ = nullptr;  ///< the renderer and width the hint was made for
    int forWidth_ = 0;
    SDL_Texture* hint_ = nullptr;
    int hintW_ = 0, hintH_ = 0;
};

/// Makes the renderer draw the game into the band (`scale`: output pixels per window pixel).
void setGameViewport(SDL_Renderer* renderer, const Letterbox& view, Vec2 scale);

}  // namespace engine
