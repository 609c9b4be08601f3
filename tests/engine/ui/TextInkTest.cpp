// The visible part of rendered text that a GPU renderer's texture keeps.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/ui/TextInk.h"

namespace {

using engine::cropped;
using engine::inkBox;

// Rendered lines come white, see-through where no glyph is: the box is the glyphs' with a
// one-pixel ring, never beyond the surface, and the whole surface when nothing shows.
TEST(TextInk, TheBoxHoldsEveryVisiblePixelAndTheRingAroundIt) {
    struct Case {
        const char* name;
        std::vector<SDL_Rect> glyphs;
        SDL_Rect want;
    };
    const Case cases[] = {
        {"one glyph in the middle", {{10, 4, 5, 6}}, {9, 3, 7, 8}},
        {"two lines centred in a wide wrap", {{30, 1, 12, 4}, {25, 7, 22, 4}}, {24, 0, 24, 12}},
        {"glyphs against every edge", {{0, 0, 2, 2}, {78, 14, 2, 2}}, {0, 0, 80, 16}},
        {"nothing visible", {}, {0, 0, 80, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 80, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
        Uint8 alpha = 40;
        for (const SDL_Rect& g : c.glyphs) {
            SDL_FillRect(s, &g, SDL_MapRGBA(s->format, 255, 255, 255, alpha));
            alpha = static_cast<Uint8>(alpha + 100);
        }
        const SDL_Rect box = inkBox(s);
        EXPECT_EQ(box.x, c.want.x);
        EXPECT_EQ(box.y, c.want.y);
        EXPECT_EQ(box.w, c.want.w);
        EXPECT_EQ(box.h, c.want.h);
        // The copy holds the same pixels, see-through ones included, blending nothing.
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_Surface* part = cropped(s, box);
        ASSERT_NE(part, nullptr);
        ASSERT_EQ(part->w, box.w);
        ASSERT_EQ(part->h, box.h);
        for (int y = 0; y < box.h; ++y)
            EXPECT_EQ(std::memcmp(static_cast<const Uint8*>(part->pixels) + y * part->pitch,
                                  static_cast<const Uint8*>(s->pixels) + (box.y + y) * s->pitch + box.x * 4,
                                  static_cast<std::size_t>(box.w) * 4),
                      0)
                << "row " << y;
        SDL_FreeSurface(part);
        SDL_FreeSurface(s);
    }
}

TEST(TextInk, PixelsWithoutAlphaAreKeptWhole) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, 0);
    const SDL_Rect box = inkBox(s);
    EXPECT_EQ(box.x, 0);
    EXPECT_EQ(box.y, 0);
    EXPECT_EQ(box.w, 20);
    EXPECT_EQ(box.h, 10);
    SDL_FreeSurface(s);
}

}  // namespace
