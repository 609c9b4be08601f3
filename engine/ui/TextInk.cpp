/*
 * Finds the rectangle of a surface whose pixels have any alpha, and copies such a rectangle into a
 * new surface of the same format. A caller can pass the box from the first step straight to the
 * second.
 */
#include "engine/ui/TextInk.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace engine {

SDL_Rect inkBox(SDL_Surface* s) {
    const SDL_Rect all{0, 0, s->w, s->h};
    const Uint32 amask = s->format->Amask;
    if (s->format->BytesPerPixel != 4 || amask == 0 || SDL_LockSurface(s) != 0) return all;
    int x0 = s->w, y0 = s->h, x1 = 0, y1 = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if (row[x] & amask) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x + 1);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
    }
    SDL_UnlockSurface(s);
    if (x1 <= x0) return all;
    // Ink in columns 5 to 9 leaves x0 at 5 and x1 at 10, one past the last; the ring makes them 4
    // and 11, a width of 7.
    x0 = std::max(0, x0 - 1);
    y0 = std::max(0, y0 - 1);
    x1 = std::min(s->w, x1 + 1);
    y1 = std::min(s->h, y1 + 1);
    return {x0, y0, x1 - x0, y1 - y0};
}

SDL_Surface* cropped(SDL_Surface* s, const SDL_Rect& box) {
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, s->format->format);
    if (!out) return nullptr;
    SDL_Rect from = box;
    // With blending on, half-transparent white would mix with the empty target and come out
    // darker.
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
    if (SDL_BlitSurface(s, &from, out, nullptr) == 0) return out;
    SDL_FreeSurface(out);
    return nullptr;
}

}  // namespace engine
