/*
 * Draws the text into a surface on the CPU, then uploads that as a texture; the font and the
 * library hold last for one call only.
 */
#include "engine/window/WindowText.h"

#include <SDL_ttf.h>

#include "engine/Resources.h"

namespace engine {

SDL_Texture* renderWindowText(SDL_Renderer* renderer, const Resources& resources, const char* text, int fontPx,
                              SDL_Color colour, int wrapWidth, int& w, int& h) {
    SDL_Texture* texture = nullptr;
    if (TTF_Init() != 0) return nullptr;  // counted: the UI and the advertisement card hold it too
    if (TTF_Font* font = TTF_OpenFont(resources.path("fonts/DejaVuSans.ttf").c_str(), fontPx)) {
        TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
        if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text, colour, static_cast<Uint32>(wrapWidth))) {
            texture = SDL_CreateTextureFromSurface(renderer, s);
            // Written once a surface exists; if none was made, w and h keep the caller's values.
            w = s->w;
            h = s->h;
            SDL_FreeSurface(s);
        }
        // Closed before TTF_Quit, which may drop the last hold on the library.
        TTF_CloseFont(font);
    }
    TTF_Quit();
    return texture;
}

}  // namespace engine
