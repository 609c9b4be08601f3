#pragma once
/// The visible part of rendered text: wrapped lines come as wide as their wrap, mostly
/// see-through, and a texture needs to hold only what shows.

struct SDL_Rect;
struct SDL_Surface;

namespace engine {

/// The box of `s`'s visible pixels with a one-pixel ring (what a smooth draw of their edge
/// reads), within the surface; all of it when nothing shows or the pixels are not 32-bit
/// with alpha.
SDL_Rect inkBox(SDL_Surface* s);

/// A copy of `s`'s pixels inside `box`, as they are (no blending); nullptr when it cannot be
/// made. The caller frees it.
/// @warning Sets `s`'s blend mode to none.
SDL_Surface* cropped(SDL_Surface* s, const SDL_Rect& box);

}  // namespace engine
