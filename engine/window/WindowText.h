#pragma once
/// Text drawn by the window itself, outside the game's canvas (the letterbox's hint, the notice
/// that progress is not saved): a line of the game's font, wrapped and centred, as a texture.

#include <SDL.h>

namespace engine {

class Resources;

/// A texture of `text` in the game's font at `fontPx` pixels, wrapped at `wrapWidth` and centred,
/// with its size in `w` and `h`; nullptr when the font or SDL cannot make it.
/// @warning The caller owns the texture (SDL_DestroyTexture), which belongs to `renderer`.
SDL_Texture* renderWindowText(SDL_Renderer* renderer, const Resources& resources, const char* text, int fontPx,
                              SDL_Color colour, int wrapWidth, int& w, int& h);

}  // namespace engine
