/*
 * Shows a line of text over whatever is already drawn, at the bottom of the output. `draw`
 * compares renderer, output width and text with those of the cached texture and calls `render`
 * only when one differs, then copies the texture onto a band sized from it.
 */
#include "engine/window/ScreenNotice.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Resources.h"
#include "engine/window/WindowText.h"

namespace engine {

ScreenNotice::~ScreenNotice() { release(); }

void ScreenNotice::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    for_ = nullptr;
    forWidth_ = 0;
}

void ScreenNotice::render(SDL_Renderer* r, int width, const Resources& resources) {
    release();
    for_ = r;
    forWidth_ = width;
    texture_ = renderWindowText(r, resources, text_.c_str(), std::max(12, width / 60), SDL_Color{255, 214, 120, 255},
                                width - width / 10, textW_, textH_);
}

void ScreenNotice::draw(SDL_Renderer* r, std::string_view text, const Resources& resources) {
    if (!r || text.empty()) return;
    SDL_RenderSetViewport(r, nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
    if (r != for_ || w != forWidth_ || text != text_) {
        // The view is copied before rendering, which needs a terminated string and reads `text_`.
        text_ = text;
        render(r, w, resources);
    }
    if (!texture_) return;
    const int pad = std::max(4, textH_ / 4);
    // With text 20 high, pad is 5: the band is 30 high and ends 5 above the bottom edge.
    const SDL_Rect band{(w - textW_) / 2 - 2 * pad, h - textH_ - 3 * pad, textW_ + 4 * pad, textH_ + 2 * pad};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 20, 8, 8, 215);
    SDL_RenderFillRect(r, &band);
    const SDL_Rect at{(w - textW_) / 2, band.y + pad, textW_, textH_};
    SDL_RenderCopy(r, texture_, nullptr, &at);
}

}  // namespace engine
