// Drawing of the UI: sprites and rectangles for images, cached glyph textures for texts.
#include <cmath>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include "engine/World.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextInk.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Clamping comes before the cast, so an out-of-range colour saturates instead of wrapping round;
// 0.5 gives 127.5, which rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f)); }

UiBox toOutput(const UiBox& b, Vec2 k) { return {b.x * k.x, b.y * k.y, b.w * k.x, b.h * k.y}; }

}  // namespace

// Fonts are closed while the library is still running, and TTF_Quit is called only if TTF_Init
// succeeded here.
UiSystem::~UiSystem() {
    for (FontSlot& f : fonts_) TTF_CloseFont(f.font);
    if (ttfReady_) TTF_Quit();
}

void UiSystem::render(World&) { draw(); }

// Objects are drawn in the order of the walk, so later ones land on top, and the focus ring goes
// over everything. Without an SDL renderer it returns before the walk, so no layout happens here
// either.
void UiSystem::draw() {
    RenderModule* rm = world_.module<RenderModule>();
    SDL_Renderer* r = rm ? rm->sdl() : nullptr;
    if (!r) return;
    // Layout is in logical screen pixels; a high-DPI output has more of them.
    const Vec2 k = rm->outputScale();
    // The walk hands over the object's scale with its own local scale included. Glyph size follows
    // the output's density: a font size of 36 with a canvas scale of 1.5 and k.y of 2 becomes 108
    // pixels.
    visit([&](GameObject& o, const UiBox& box, float canvasScale, Vec2 scale) {
        for (const auto& b : o.behaviours()) {
            if (auto* image = dynamic_cast<Image*>(b.get())) drawImage(*rm, *image, toOutput(box, k));
            else if (auto* text = dynamic_cast<Text*>(b.get()))
                drawText(r, rm->targetGeneration(), *text, toOutput(box, k), canvasScale * k.y, scale);
        }
    });
    drawFocusRing(r, k);
}

// Appends to `out` without clearing it or removing duplicates, so a sprite shown by two images is
// listed twice.
void UiSystem::shownSprites(std::vector<const Sprite*>& out) {
    visit([&](GameObject& o, const UiBox&, float, Vec2) {
        for (const auto& b : o.behaviours())
            if (auto* image = dynamic_cast<Image*>(b.get()); image && image->sprite && image->visible())
                out.push_back(image->sprite);
    });
}

void UiSystem::drawImage(RenderModule& rm, Image& image, const UiBox& box) {
    const float fill = image.fill();
    if (!image.visible() || fill <= 0.0f || box.w <= 0 || box.h <= 0) return;
    SDL_Renderer* r = rm.sdl();
    const Color c = image.color;
    const SDL_FRect dst{box.x, box.y, box.w * fill, box.h};
    // The larger of the two ratios between box and sprite size: a 200 by 100 box for a 100 by 100
    // sprite needs 2. It uses the whole box, not the filled part, so a moving fill bar does not
    // change the request.
    const float need = image.sprite ? std::max(box.w / static_cast<float>(std::max(1, image.sprite->widthPx)),
                                               box.h / static_cast<float>(std::max(1, image.sprite->heightPx)))
                                    : 1.0f;
    // An image without a sprite, or whose texture cannot be had, falls through to a plain
    // rectangle in its colour.
    if (SDL_Texture* tex = image.sprite ? rm.texture(*image.sprite, need) : nullptr) {
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, channel(c.r), channel(c.g), channel(c.b));
        SDL_SetTextureAlphaMod(tex, channel(c.a));
        // Cut the picture at the fill line instead of squeezing it.
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        // Source and destination are cut by the same fraction, so the picture keeps its
        // proportions: a 200-pixel texture at fill 0.25 gives its first 50 columns. At least one
        // column is kept, so the source is never empty.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(static_cast<float>(tw) * fill))), th};
        SDL_RenderCopyF(r, tex, &src, &dst);
        return;
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
    SDL_RenderFillRectF(r, &dst);
}

// Opens each weight and size once and keeps it until the destructor. A failure to start the
// library or open a font is remembered, so later requests for new sizes return nullptr without
// another log line; sizes already open are still found, since the lookup comes first.
TTF_Font* UiSystem::font(bool bold, int px) {
    for (const FontSlot& f : fonts_)
        if (f.bold == bold && f.px == px) return f.font;
    if (ttfFailed_) return nullptr;
    if (!ttfReady_) {
        if (TTF_Init() != 0) {
            world_.log(fmt::format("UI: the text renderer cannot start: {}", TTF_GetError()));
            ttfFailed_ = true;
            return nullptr;
        }
        ttfReady_ = true;
    }
    const std::string path = world_.resources().path(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf");
    TTF_Font* f = TTF_OpenFont(path.c_str(), px);
    if (!f) {
        // Without the font no text can be drawn; say so once and lay out the rest.
        world_.log(fmt::format("UI: font {} cannot be loaded: {}; texts are not drawn", path, TTF_GetError()));
        ttfFailed_ = true;
        return nullptr;
    }
    fonts_.push_back({bold, px, f});
    return f;
}

// Draws from the cached texture and calls renderText only when the string, size, wrap, weight or
// alignment differs from what was last rendered.
void UiSystem::drawText(SDL_Renderer* r, std::uint64_t generation, Text& text, const UiBox& box, float canvasScale,
                        Vec2 scale) {
    if (!text.visible() || text.text_.empty()) return;
    // Glyphs are rendered at the canvas's scale; animated scale stretches the texture, so a
    // pulsing banner does not re-render every frame.
    const int basePx =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(text.fontSize) * canvasScale)), 1, 512);
    // The size wished for, which textSurface may reduce towards basePx: with a basePx of 36 and a
    // textScale_ of 1.25 it is 45.
    const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(basePx) * textScale_)), 1, 512);
    const float sx = scale.x > 0 ? scale.x : 1.0f, sy = scale.y > 0 ? scale.y : 1.0f;
    // Dividing by the scale gives the wrap in unstretched pixels: a box 300 wide at scale 1.5
    // wraps at 200, and drawing stretches the result back. A scale of zero or less counts as 1,
    // which also avoids dividing by zero.
    const int wrap = std::max(0, static_cast<int>(box.w / sx));
    // Forgetting also resets the rendered version, so the comparison below fails and the glyphs
    // are made again for the new renderer.
    if (text.texture_ && text.textureFor_ != generation) text.forgetTexture();  // its renderer has gone
    if (text.renderedVersion_ != text.version_ || text.renderedPx_ != px || text.renderedWrap_ != wrap ||
        text.renderedBold_ != text.bold || text.renderedAlign_ != text.align)
        renderText(r, generation, text, px, basePx, wrap, box.w / sx);
    // After a failed render the recorded state is current but there is no texture, so the text is
    // skipped until something it depends on changes.
    if (!text.texture_) return;
    // Alignment uses the full size of the lines, not of the cropped texture. The ink offset is
    // then scaled too: an inkX_ of 40 at scale 2 draws 80 pixels right of x.
    const float w = static_cast<float>(text.textureW_) * sx, h = static_cast<float>(text.textureH_) * sy;
    float x = box.x + (box.w - w) * 0.5f;
    if (text.align == Text::Align::Left) x = box.x;
    else if (text.align == Text::Align::Right) x = box.x + box.w - w;
    const float y = box.y + (box.h - h) * 0.5f;
    // The texture may hold the visible part of the lines only: it lands where that part lies.
    const SDL_FRect dst{x + static_cast<float>(text.inkX_) * sx, y + static_cast<float>(text.inkY_) * sy,
                        static_cast<float>(text.inkW_) * sx, static_cast<float>(text.inkH_) * sy};
    const Color c = text.color;
    SDL_SetTextureBlendMode(text.texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(text.texture_, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(text.texture_, channel(c.a));
    SDL_RenderCopyF(r, text.texture_, nullptr, &dst);
}

void UiSystem::renderText(SDL_Renderer* r, std::uint64_t generation, Text& text, int px, int basePx, int wrap,
                          float fitWidth) {
    // Releasing must come before the fields below are set, because it resets renderedVersion_.
    // They are set before rendering is tried, so a failure is not repeated and logged on every
    // frame.
    text.releaseTexture();
    text.renderedVersion_ = text.version_;
    text.renderedPx_ = px;
    text.renderedWrap_ = wrap;
    text.renderedBold_ = text.bold;
    text.renderedAlign_ = text.align;
    SDL_Surface* s = textSurface(text, px, basePx, wrap, fitWidth);
    if (!s) return;
    // Wrapped lines come as wide as the wrap, mostly see-through: a GPU renderer keeps only
    // what shows. The software renderer (screenshots) keeps every pixel, so its pictures stay exact.
    SDL_RendererInfo info{};
    const bool gpu = SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
    SDL_Rect ink{0, 0, s->w, s->h};
    if (gpu) ink = inkBox(s);
    // If the crop cannot be made, the ink box goes back to the whole surface, so that the box
    // always describes what is uploaded.
    SDL_Surface* part = ink.w < s->w || ink.h < s->h ? cropped(s, ink) : nullptr;
    if (!part) ink = {0, 0, s->w, s->h};
    text.texture_ = SDL_CreateTextureFromSurface(r, part ? part : s);
    text.textureFor_ = generation;
    text.textureW_ = s->w;
    text.textureH_ = s->h;
    text.inkX_ = ink.x;
    text.inkY_ = ink.y;
    text.inkW_ = ink.w;
    text.inkH_ = ink.h;
    if (part) SDL_FreeSurface(part);
    SDL_FreeSurface(s);
    if (!text.texture_)
        world_.log(fmt::format("UI: text of \"{}\" cannot be drawn: {}", text.gameObject().name(), SDL_GetError()));
}

// Returns a surface the caller must free, or nullptr. When px is larger than basePx it tries
// bigger sizes first; when px is smaller the loop below does not run and the text is rendered at
// basePx.
SDL_Surface* UiSystem::textSurface(Text& text, int px, int basePx, int wrap, float fitWidth) {
    TTF_Font* f = font(text.bold, px);
    if (!f) return nullptr;
    TTF_SetFontWrappedAlign(f, text.align == Text::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : text.align == Text::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                  : TTF_WRAPPED_ALIGN_CENTER);
    ++glyphRenders_;
    // Rendered white; colour and alpha are applied per draw.
    auto render = [&](TTF_Font* font) {
        return TTF_RenderUTF8_Blended_Wrapped(font, text.text_.c_str(), SDL_Color{255, 255, 255, 255},
                                              static_cast<Uint32>(wrap));
    };
    if (px == basePx) {
        SDL_Surface* s = render(f);
        if (!s)
            world_.log(
                fmt::format("UI: text of \"{}\" cannot be rendered: {}", text.gameObject().name(), TTF_GetError()));
        return s;
    }
    // Larger text only as far as it still fits as it did: no more lines, no wider. From the
    // larger size down, the first that fits; the text's own size when none does.
    const auto aligned = [&](int size) {
        // Wrap alignment is a setting of the font, and each size is a separate font, so it has to
        // be copied to each one.
        TTF_Font* font = this->font(text.bold, size);
        if (font) TTF_SetFontWrappedAlign(font, TTF_GetFontWrappedAlign(f));
        return font;
    };
    const auto lines = [](SDL_Surface* surface, TTF_Font* font) {
        // Rounding absorbs a height that is not an exact multiple of the line skip: 58 pixels with
        // a skip of 20 counts as 3 lines.
        return std::lround(static_cast<float>(surface->h) / static_cast<float>(std::max(1, TTF_FontLineSkip(font))));
    };
    TTF_Font* base = aligned(basePx);
    SDL_Surface* s = nullptr;
    SDL_Surface* fits = base ? render(base) : nullptr;
    const long baseLines = fits ? lines(fits, base) : 0;
    // Splits the gap into at most four tries: from 45 down to 36 the step is (9 + 3) / 4 = 3, so
    // 45, 42 and 39 are tried.
    const int step = std::max(1, (px - basePx + 3) / 4);
    for (int size = px; fits && !s && size > basePx; size -= step) {
        TTF_Font* larger = aligned(size);
        SDL_Surface* tried = larger ? render(larger) : nullptr;
        if (tried && lines(tried, larger) <= baseLines && static_cast<float>(tried->w) <= fitWidth) s = tried;
        else if (tried) SDL_FreeSurface(tried);
    }
    // Only one surface may leave here: an accepted larger one replaces the base rendering, which
    // is freed.
    if (s) SDL_FreeSurface(fits);
    else s = fits;
    if (!s)
        world_.log(fmt::format("UI: text of \"{}\" cannot be rendered: {}", text.gameObject().name(), TTF_GetError()));
    return s;
}

}  // namespace engine
