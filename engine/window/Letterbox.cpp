/*
 * Works out which part of a window the game occupies and applies that one box to touches, the
 * renderer's viewport and the bars. `of` picks the box in window pixels. `setGameViewport` and
 * `LetterboxBars::draw` convert it through the same `outputRect`, so the bars start exactly where
 * the game ends. Drawing the bars leaves the viewport whole, so the band must be set again before
 * more of the game is drawn.
 */
#include "engine/window/Letterbox.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/window/WindowText.h"

namespace engine {

Letterbox Letterbox::of(Vec2 window) {
    Letterbox v;
    v.box = {0, 0, window.x, window.y};
    if (!(window.x > 0 && window.y > 0) || window.x >= window.y * kMinAspect) return v;
    const float h = std::floor(window.x / kMinAspect);
    // Whole pixels keep the edges sharp: a 410 x 800 window gets a band 307 high at y 246, and the
    // odd pixel goes to the lower bar (247).
    v.box = {0, std::floor((window.y - h) * 0.5f), window.x, h};
    v.bars = true;
    return v;
}

Vec2 Letterbox::toScreen(Vec2 p) const {
    return {std::clamp(p.x - box.x, 0.0f, box.w), std::clamp(p.y - box.y, 0.0f, box.h)};
}

namespace {
SDL_Rect outputRect(const UiBox& b, Vec2 scale) {
    // Both edges are rounded, not the size: y 246, height 307 at scale 1.25 gives 308 to 691,
    // while a rounded height of 384 would end at 692.
    const int x = static_cast<int>(std::lround(b.x * scale.x)), y = static_cast<int>(std::lround(b.y * scale.y));
    return {x, y, static_cast<int>(std::lround((b.x + b.w) * scale.x)) - x,
            static_cast<int>(std::lround((b.y + b.h) * scale.y)) - y};
}
}  // namespace

void setGameViewport(SDL_Renderer* renderer, const Letterbox& view, Vec2 scale) {
    if (!renderer) return;
    if (!view.bars) {
        SDL_RenderSetViewport(renderer, nullptr);
        return;
    }
    const SDL_Rect r = outputRect(view.box, scale);
    SDL_RenderSetViewport(renderer, &r);
}

LetterboxBars::~LetterboxBars() { release(); }

void LetterboxBars::release() {
    if (hint_) SDL_DestroyTexture(hint_);
    hint_ = nullptr;
    for_ = nullptr;
    forWidth_ = 0;
}

void LetterboxBars::renderHint(SDL_Renderer* r, int width, const Resources& resources) {
    release();
    // Set after `release`, which clears them, and before rendering, so a hint that failed is not
    // tried again each frame.
    for_ = r;
    forWidth_ = width;
    hint_ = renderWindowText(r, resources, kHint, std::max(12, width / 22), SDL_Color{190, 205, 235, 255},
                             width - width / 8, hintW_, hintH_);
}

void LetterboxBars::draw(SDL_Renderer* r, const Letterbox& view, Vec2 scale, const Resources& resources) {
    if (!r || !view.bars) return;
    SDL_RenderSetViewport(r, nullptr);
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const SDL_Rect game = outputRect(view.box, scale);
    const SDL_Rect top{0, 0, w, game.y}, bottom{0, game.y + game.h, w, h - game.y - game.h};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderFillRect(r, &top);
    SDL_RenderFillRect(r, &bottom);

    if (r != for_ || w != forWidth_) renderHint(r, w, resources);
    // A bar too low for the hint stays plain black.
    if (!hint_ || top.h < hintH_) return;
    const SDL_Rect at{(w - hintW_) / 2, (top.h - hintH_) / 2, hintW_, hintH_};
    SDL_RenderCopy(r, hint_, nullptr, &at);
}

}  // namespace engine
