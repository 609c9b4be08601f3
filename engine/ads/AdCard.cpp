// The simulated advertisement's card, drawn straight onto the window's renderer while the
// world is suspended (no game frame, so no UI pass, runs under it).

#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {

void fill(SDL_Renderer* r, SDL_Rect rect, SDL_Color c) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(r, &rect);
}

/// Draws `text` centred on (cx, cy). The texture lives for this call only: the card is
/// short-lived and must not hold textures of a renderer the platform may destroy.
void label(SDL_Renderer* r, TTF_Font* font, const char* text, int cx, int cy, SDL_Color c) {
    if (!font) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, c);
    if (!s) return;
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(r, s)) {
        const SDL_Rect dst{cx - s->w / 2, cy - s->h / 2, s->w, s->h};
        SDL_RenderCopy(r, t, nullptr, &dst);
        SDL_DestroyTexture(t);
    }
    SDL_FreeSurface(s);
}

}  // namespace

SimulatedAds::CardFonts::~CardFonts() {
    if (title) TTF_CloseFont(title);
    if (body) TTF_CloseFont(body);
    if (ready) TTF_Quit();
}

void SimulatedAds::drawCard(World& world) {
    auto* render = world.module<RenderModule>();
    SDL_Renderer* r = render ? render->sdl() : nullptr;
    if (!r) return;  // headless: nothing to look at
    SDL_Rect view{};  // the game's band of a letterboxed screen, where touches land
    SDL_RenderGetViewport(r, &view);
    const int w = view.w, h = view.h;
    if (w <= 0 || h <= 0) return;

    if (!fonts_.ready && !fonts_.failed) {
        fonts_.ready = TTF_Init() == 0;
        fonts_.failed = !fonts_.ready;
    }
    if (fonts_.ready && fonts_.height != h) {  // first card, or the window changed size
        if (fonts_.title) TTF_CloseFont(fonts_.title);
        if (fonts_.body) TTF_CloseFont(fonts_.body);
        const std::string path = world.resources().path("fonts/DejaVuSans-Bold.ttf");
        fonts_.title = TTF_OpenFont(path.c_str(), std::max(12, h / 9));
        fonts_.body = TTF_OpenFont(path.c_str(), std::max(10, h / 24));
        if ((!fonts_.title || !fonts_.body) && fonts_.height == 0)
            world.log(fmt::format("advertisement card: no font ({})", TTF_GetError()));
        fonts_.height = h;
    }

    const SDL_Color white{240, 240, 245, 255}, dim{150, 160, 185, 255};
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    fill(r, {0, 0, w, h}, {18, 22, 36, 255});
    fill(r, {w / 10, h / 6, w - w / 5, h - h / 3}, {38, 52, 88, 255});
    label(r, fonts_.title, "Advertisement", w / 2, h / 2 - h / 10, white);

    const int left = static_cast<int>(std::ceil(std::max(0.0, card_.left)));
    std::string line;
    if (card_.slot->rewarded)
        line = card_.earned ? "Reward earned. Close to go back to the game"
                            : fmt::format("Reward in {} s. Closing now earns nothing", left);
    else line = left > 0 ? fmt::format("{} s", left) : "Close to go back to the game";
    label(r, fonts_.body, line.c_str(), w / 2, h / 2 + h / 12, dim);

    // The countdown as a bar along the bottom of the panel.
    const double done = settings_.cardSeconds > 0 ? 1.0 - std::max(0.0, card_.left) / settings_.cardSeconds : 1.0;
    const int barW = w - w / 5 - w / 20;
    fill(r, {w / 10 + w / 40, h - h / 6 - h / 16, barW, h / 60 + 1}, {24, 32, 56, 255});
    fill(r, {w / 10 + w / 40, h - h / 6 - h / 16, static_cast<int>(barW * std::min(1.0, done)), h / 60 + 1},
         {250, 200, 60, 255});

    // The close control, where `closeTouched` looks for it.
    const int box = static_cast<int>(h * kCloseBox), margin = static_cast<int>(h * kCloseMargin);
    const SDL_Rect close{w - margin - box, margin, box, box};
    fill(r, close, {70, 80, 110, 255});
    SDL_SetRenderDrawColor(r, white.r, white.g, white.b, 255);
    const int inset = box / 4, thick = std::max(1, box / 16);
    for (int d = -thick; d <= thick; ++d) {
        SDL_RenderDrawLine(r, close.x + inset + d, close.y + inset, close.x + box - inset + d, close.y + box - inset);
        SDL_RenderDrawLine(r, close.x + box - inset + d, close.y + inset, close.x + inset + d, close.y + box - inset);
    }
}

}  // namespace engine
