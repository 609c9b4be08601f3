/*
 * Lets a viewer pause, speed up or stop a replay, and draws the banner that shows these controls.
 * Events change `paused_` and `speed_`, which `rate` turns into the replay's speed and `draw` into
 * the labels shown. Taps and drawing share `layout`, which works in window pixels; only drawing
 * scales the result to output pixels. The labels are textures made on the first draw and made
 * again when the renderer or the text height changes.
 */
#include "engine/window/ReplayWatch.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"

namespace engine {

namespace {

// The right and bottom edges are outside, so boxes that touch never both claim a point.
bool inside(const SDL_FRect& r, float x, float y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

SDL_Rect toOutput(const SDL_FRect& r, Vec2 scale) {
    return {static_cast<int>(std::lround(r.x * scale.x)), static_cast<int>(std::lround(r.y * scale.y)),
            static_cast<int>(std::lround(r.w * scale.x)), static_cast<int>(std::lround(r.h * scale.y))};
}

}  // namespace

SDL_FRect fitInside(Vec2 screen, Vec2 window) {
    // Written as a negated test so that a NaN size also takes this way out, before the divisions
    // below.
    if (!(screen.x > 0 && screen.y > 0 && window.x > 0 && window.y > 0)) return {0, 0, window.x, window.y};
    // The tighter side decides: a 1600 x 900 screen in a 1000 x 1000 window gives k = 0.625, so a
    // box of 1000 x 562.5 at y 218.75.
    const float k = std::min(window.x / screen.x, window.y / screen.y);
    const float w = screen.x * k, h = screen.y * k;
    return {(window.x - w) / 2, (window.y - h) / 2, w, h};
}

ReplayWatch::~ReplayWatch() { release(); }

void ReplayWatch::release() {
    for (SDL_Texture*& t : labels_) {
        if (t) SDL_DestroyTexture(t);
        t = nullptr;
    }
    for_ = nullptr;
    forHeight_ = 0;
}

ReplayWatch::Layout ReplayWatch::layout(Vec2 window) {
    // Tall enough for a thumb on a phone, small enough to leave the game in view.
    const float h = std::clamp(window.y * 0.09f, 28.0f, 72.0f);
    Layout l{};
    l.banner = {0, 0, window.x, h};
    // Everything is a multiple of the banner's height. In a 1280 x 720 window h is 64.8, so pause
    // starts at 1072.64 and speed at 917.12, each followed by a gap of 0.2 h (12.96).
    l.pause = {window.x - 3.2f * h, 0.1f * h, 3.0f * h, 0.8f * h};
    l.speed = {l.pause.x - 2.4f * h, 0.1f * h, 2.2f * h, 0.8f * h};
    return l;
}

SDL_FRect ReplayWatch::gameBox(Vec2 screen, Vec2 window) {
    const float top = layout(window).banner.h;
    // The banner is at least 28 high, so a very low window could leave nothing below it. One pixel
    // is kept, since `fitInside` gives up on a height of zero or less.
    SDL_FRect box = fitInside(screen, {window.x, std::max(1.0f, window.y - top)});
    box.y += top;
    return box;
}

ReplayWatch::Act ReplayWatch::handle(const SDL_Event& e, Vec2 window) {
    auto tap = [&](float x, float y) {
        const Layout l = layout(window);
        if (inside(l.pause, x, y)) togglePause();
        else if (inside(l.speed, x, y)) toggleSpeed();
    };
    switch (e.type) {
    case SDL_KEYDOWN:
        // Without this a held Space would flip between pause and play at the system's repeat rate.
        if (e.key.repeat) return Act::None;
        switch (e.key.keysym.sym) {
        case SDLK_SPACE:
        case SDLK_p: togglePause(); break;
        case SDLK_f:
        case SDLK_2: toggleSpeed(); break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Act::Stop;
        default: break;
        }
        return Act::None;
    case SDL_MOUSEBUTTONDOWN:
        // SDL can report one touch as a mouse click too, and one click as a touch. Each made-up
        // twin is dropped here and below, or a single tap would toggle twice and seem to do
        // nothing.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            tap(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        return Act::None;
    case SDL_FINGERDOWN:
        // Finger positions are fractions of the window, unlike the mouse's pixels.
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) tap(e.tfinger.x * window.x, e.tfinger.y * window.y);
        return Act::None;
    default: return Act::None;
    }
}

void ReplayWatch::makeLabels(SDL_Renderer* r, int height, const Resources& resources) {
    release();
    // Noted before anything can fail: without the font, `draw` goes on without labels and does not
    // open the file again each frame.
    for_ = r;
    forHeight_ = height;
    if (TTF_Init() != 0) return;  // counted: the UI and the letterbox's hint hold it too
    static constexpr const char* kTexts[kLabels] = {kBanner, "PAUSE", "PLAY", "1x", "2x"};
    if (TTF_Font* font = TTF_OpenFont(resources.path("fonts/DejaVuSans-Bold.ttf").c_str(), std::max(10, height))) {
        for (int i = 0; i < kLabels; ++i) {
            const SDL_Color colour = i == kReplay ? SDL_Color{255, 214, 90, 255} : SDL_Color{230, 240, 255, 255};
            // A label that fails stays null from `release`, and `put` and `centred` skip it.
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, kTexts[i], colour)) {
                labels_[i] = SDL_CreateTextureFromSurface(r, s);
                labelW_[i] = s->w;
                labelH_[i] = s->h;
                SDL_FreeSurface(s);
            }
        }
        TTF_CloseFont(font);
    }
    TTF_Quit();
}

void ReplayWatch::draw(SDL_Renderer* r, Vec2 window, Vec2 scale, const Resources& resources) {
    if (!r) return;
    SDL_RenderSetViewport(r, nullptr);
    const Layout l = layout(window);
    const SDL_Rect banner = toOutput(l.banner, scale), pause = toOutput(l.pause, scale),
                   speed = toOutput(l.speed, scale);
    const int textHeight = std::max(8, banner.h / 2);
    if (r != for_ || textHeight != forHeight_) makeLabels(r, textHeight, resources);

    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 4, 8, 24, 170);
    SDL_RenderFillRect(r, &banner);
    SDL_SetRenderDrawColor(r, 60, 110, 190, 200);
    SDL_RenderFillRect(r, &pause);
    SDL_RenderFillRect(r, &speed);

    auto put = [&](int label, int left, int centreY) {
        if (!labels_[label]) return;
        const SDL_Rect at{left, centreY - labelH_[label] / 2, labelW_[label], labelH_[label]};
        SDL_RenderCopy(r, labels_[label], nullptr, &at);
    };
    auto centred = [&](int label, const SDL_Rect& box) {
        if (labels_[label]) put(label, box.x + (box.w - labelW_[label]) / 2, box.y + box.h / 2);
    };
    put(kReplay, banner.h / 2, banner.h / 2);
    // This label names what a tap will do, so PLAY while paused; the speed label names the speed
    // in force.
    centred(paused_ ? kPlay : kPause, pause);
    centred(speed_ == 2 ? kTwo : kOne, speed);
}

}  // namespace engine
