// Loading sprites by name: sizes from the PNG header and the index, and the fallbacks.

#include "RenderFixture.h"

#include "engine/render/Sprite.h"

#include <vector>

namespace {

using namespace engine;
using namespace rendertest;

// Checks how a sprite's name turns into pixels, in stages that are tested apart: the lookup
// through Sprites::get, which takes sizes from the PNG header and the index; the decoding that a
// drawn frame sets off; and the surface steps areaAverage, lookOver and packIslands, run on images
// built in memory. Where a World is used, the asset files are written before it is made, and where
// log lines are counted a LogLines is attached before the first lookup. The tests free the SDL
// surfaces themselves.
TEST(Sprites, SizeFromThePngAndPixelsPerUnitFromTheIndex) {
    TempAssets assets;
    assets.png("ship", 166, 90, {255, 0, 0, 255});
    assets.png("tile", 100, 50, {255, 0, 0, 255});
    assets.file("sprites/index.txt", "# name w h ppu\nship 166 90 64\n\n");
    World w(optionsFor(assets));
    LogLines log(w);

    const Sprite* ship = Sprites::get(w, "ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_FALSE(ship->placeholder);
    EXPECT_EQ(ship->widthPx, 166);
    EXPECT_NEAR(ship->worldSize().x, 166.0f / 64.0f, 1e-5f);
    EXPECT_NEAR(ship->worldSize().y, 90.0f / 64.0f, 1e-5f);
    // Not listed: the default of 128 pixels per unit.
    EXPECT_NEAR(Sprites::get(w, "tile")->worldSize().x, 100.0f / 128.0f, 1e-5f);
    // Cached: the same object every time.
    EXPECT_EQ(Sprites::get(w, "ship"), ship);
    EXPECT_TRUE(log.lines.empty());
}

struct BadSpriteCase {
    const char* name;
    const char* sprite;
    const char* fileContent;  // written as sprites/<sprite>.png when not null
    // Written in every case, even when there is nothing in it, because a missing index file logs a
    // line of its own and would break the count of one.
    const char* index;
    const char* logPart;
    Vec2 size;  // world size of the placeholder
};

class BadSprites : public ::testing::TestWithParam<BadSpriteCase> {};

TEST_P(BadSprites, GiveOneLogLineAndAPlaceholder) {
    const BadSpriteCase& c = GetParam();
    TempAssets assets;
    if (c.fileContent) assets.file(std::string("sprites/") + c.sprite + ".png", c.fileContent);
    assets.file("sprites/index.txt", c.index);
    World w(optionsFor(assets));
    LogLines log(w);
    const Sprite* s = Sprites::get(w, c.sprite);
    // The second lookup must return the placeholder made by the first. The single log line checked
    // below covers both calls, so a bad sprite is reported once, not once per lookup.
    const Sprite* again = Sprites::get(w, c.sprite);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, again);
    EXPECT_TRUE(s->placeholder);
    EXPECT_NEAR(s->worldSize().x, c.size.x, 1e-5f);
    EXPECT_NEAR(s->worldSize().y, c.size.y, 1e-5f);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(c.logPart), std::string::npos) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSprites,
    ::testing::Values(BadSpriteCase{"Missing", "ghost", nullptr, "", "is missing", {1, 1}},
                      // A listed sprite keeps its size so the game's bounds do not change.
                      BadSpriteCase{"MissingButListed", "ghost", nullptr, "ghost 256 128 128\n", "is missing", {2, 1}},
                      BadSpriteCase{
                          "NotAPng", "junk", "GIF89a this is not a png at all", "", "not a readable PNG", {1, 1}},
                      BadSpriteCase{"Truncated", "short", "\x89PNG", "", "not a readable PNG", {1, 1}},
                      BadSpriteCase{"PathInName", "../../etc/passwd", nullptr, "", "not valid", {1, 1}},
                      BadSpriteCase{"EmptyIndexLineIgnored", "ghost", nullptr, "\n\n", "is missing", {1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sprites, MalformedIndexLinesAreLoggedAndSkipped) {
    TempAssets assets;
    assets.png("a", 64, 64, {255, 0, 0, 255});
    assets.png("b", 64, 64, {255, 0, 0, 255});
    assets.file("sprites/index.txt", "a 64 64 zero\nb 64 64 32\nc -1 5 128\nd 1 1 0\n");
    World w(optionsFor(assets));
    LogLines log(w);
    EXPECT_NEAR(Sprites::get(w, "a")->worldSize().x, 0.5f, 1e-5f);  // default 128
    EXPECT_NEAR(Sprites::get(w, "b")->worldSize().x, 2.0f, 1e-5f);
    EXPECT_EQ(log.lines.size(), 3u);
    EXPECT_TRUE(log.contains("line 1"));
    EXPECT_TRUE(log.contains("line 3"));
    EXPECT_TRUE(log.contains("line 4"));
}

TEST(Sprites, MissingIndexIsOneLogLine) {
    TempAssets assets;
    assets.png("a", 64, 64, {255, 0, 0, 255});
    World w(optionsFor(assets));
    LogLines log(w);
    Sprites::get(w, "a");
    Sprites::get(w, "b");
    EXPECT_TRUE(log.contains("index"));
    EXPECT_EQ(log.lines.size(), 2u);  // the index, and "b" missing
}

TEST(Sprites, ABrokenPngBodyIsDrawnAsThePlaceholderAndWhatLibpngSaysGoesToTheLog) {
    TempAssets assets;
    assets.png("good", 8, 8, {0, 255, 0, 255});
    std::ifstream in(assets.root() / "sprites" / "good.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::string flipped = bytes;
    // find gives the place of the letter I, so + 4 is the first byte of the chunk's data and + 6
    // the third, just past zlib's two-byte header. Exclusive or with a value other than zero
    // always changes the byte.
    flipped[flipped.find("IDAT") + 6] ^= 0x55;  // a byte of the pixel data: its chunk's check fails
    struct Case {
        // The cut case keeps 40 bytes: 8 of signature and 25 of the header chunk make 33, so the
        // size is whole and the next chunk breaks off after 7 bytes.
        const char* name;
        std::string bytes;
        const char* says;  ///< in the log line, "" for nothing more than SDL_image's own words
    };
    // A real header with the pixel data cut away: the size reads, decoding fails.
    const Case cases[] = {{"cut", bytes.substr(0, 40), ""}, {"flipped", flipped, "; libpng error: IDAT: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.file(std::string("sprites/") + c.name + ".png", c.bytes);
        assets.file("sprites/index.txt", "");
        World w(optionsFor(assets));
        LogLines log(w);
        makeCamera(w);
        SpriteRenderer& r = makeSprite(w, c.name, {0, 0, 0});
        r.drawSize = Vec2{16, 9};
        // The lookup has taken the size without noticing the fault. The first drawn frame decodes
        // the pixels, fails, and turns this same Sprite object into a placeholder, which the check
        // after the frame sees through the same pointer.
        EXPECT_FALSE(r.sprite->placeholder);
        Canvas canvas(w, 64, 36);
        ::testing::internal::CaptureStderr();
        w.frame(0.02f);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the terminal hears nothing of it";
        EXPECT_TRUE(near(canvas.at(32, 18), {255, 0, 255, 255}));
        EXPECT_TRUE(r.sprite->placeholder);
        EXPECT_TRUE(log.contains("could not be decoded"));
        EXPECT_TRUE(log.contains(c.says)) << testing::PrintToString(log.lines);
    }
}

// Textures sized to the output: averaged down by area, colour weighed by alpha.
TEST(Sprites, AreaAverageWeighsEachImagePixelByHowMuchOfItANewPixelCovers) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<SDL_Color> from;
        int toW, toH;
        // Expected values come from covered area. Three pixels into two: each new pixel spans 1.5
        // old ones, so the first is (0 * 1 + 90 * 0.5) / 1.5 = 30 and the second (90 * 0.5 + 180 *
        // 1) / 1.5 = 150. In the edge case alpha is 255 / 2 = 127.5, about 128, while red stays
        // 255 because the clear pixel has no weight. With all pixels clear the weights add up to
        // zero, and the result is clear black.
        std::vector<SDL_Color> want;
    };
    const Case cases[] = {
        {"four into one",
         2,
         2,
         {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}, {100, 100, 100, 255}},
         1,
         1,
         {{100, 100, 100, 255}}},
        // A see-through neighbour thins the edge without darkening it.
        {"edge", 2, 1, {{255, 0, 0, 255}, {0, 0, 0, 0}}, 1, 1, {{255, 0, 0, 128}}},
        {"three into two",
         3,
         1,
         {{0, 0, 0, 255}, {90, 90, 90, 255}, {180, 180, 180, 255}},
         2,
         1,
         {{30, 30, 30, 255}, {150, 150, 150, 255}}},
        {"all clear", 2, 2, {{9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}, {9, 9, 9, 0}}, 1, 1, {{0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(src, nullptr);
        for (int i = 0; i < c.w * c.h; ++i) {
            const SDL_Color k = c.from[static_cast<std::size_t>(i)];
            auto* row = static_cast<Uint8*>(src->pixels) + (i / c.w) * src->pitch;
            const Uint32 px = SDL_MapRGBA(src->format, k.r, k.g, k.b, k.a);
            std::memcpy(row + (i % c.w) * 4, &px, 4);
        }
        SDL_Surface* out = areaAverage(src, c.toW, c.toH);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(out->w, c.toW);
        ASSERT_EQ(out->h, c.toH);
        for (int i = 0; i < c.toW * c.toH; ++i) {
            Uint32 px;
            std::memcpy(&px, static_cast<const Uint8*>(out->pixels) + (i / c.toW) * out->pitch + (i % c.toW) * 4, 4);
            SDL_Color got;
            SDL_GetRGBA(px, out->format, &got.r, &got.g, &got.b, &got.a);
            const SDL_Color want = c.want[static_cast<std::size_t>(i)];
            EXPECT_TRUE(near(got, want, 1)) << "pixel " << i;
            EXPECT_NEAR(got.a, want.a, 1) << "pixel " << i;
        }
        SDL_FreeSurface(out);
        SDL_FreeSurface(src);
    }
}

// Going from 7 by 5 to 3 by 2 gives each new pixel 7/3 by 5/2 old ones, so the weights are
// fractions and rounding could lose a step. Alpha must still be exactly 255; the step of 1 that
// the table above allows would let 254 pass.
TEST(Sprites, AnOpaqueImageStaysOpaqueWhenAveragedDown) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(src, nullptr);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Uint32 px = SDL_MapRGBA(src->format, static_cast<Uint8>(x * 30), static_cast<Uint8>(y * 50), 7, 255);
            std::memcpy(static_cast<Uint8*>(src->pixels) + y * src->pitch + x * 4, &px, 4);
        }
    SDL_Surface* out = areaAverage(src, 3, 2);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            Uint32 px;
            std::memcpy(&px, static_cast<const Uint8*>(out->pixels) + y * out->pitch + x * 4, 4);
            Uint8 r, g, b, a;
            SDL_GetRGBA(px, out->format, &r, &g, &b, &a);
            EXPECT_EQ(a, 255) << x << "," << y;
        }
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
}

// The visible box: every pixel that shows, and the two-pixel ring a smooth draw of its edge
// reads, held inside the image; the whole image when nothing is clear or nothing shows.
TEST(Sprites, TheVisibleBoxHoldsWhatShowsAndARingRoundIt) {
    struct Case {
        const char* what;
        std::vector<SDL_Rect> shown;  ///< with alpha 1..255
        Uint8 alpha;
        // x1 and y1 lie one past the last pixel. The first speck gives 10 - 2 = 8 and 30 - 2 = 28,
        // up to 10 + 10 + 2 = 22 and 30 + 10 + 2 = 42. Two specks share one box, and at the edges
        // the ring is cut off at 0, 64 and 48.
        Sprite::Part want;
    };
    const std::vector<Case> cases = {
        {"one speck", {{10, 30, 10, 10}}, 255, {8, 28, 22, 42}},
        {"two specks, faint", {{5, 6, 2, 2}, {40, 40, 3, 1}}, 1, {3, 4, 45, 43}},
        {"at the edges", {{0, 0, 1, 1}, {63, 47, 1, 1}}, 200, {0, 0, 64, 48}},
        {"nothing shows", {}, 255, {0, 0, 64, 48}},
        {"opaque", {{0, 0, 64, 48}}, 255, {0, 0, 64, 48}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(s, nullptr);
        // The clear pixels are white, not black, so a box judged by colour instead of alpha would
        // come out as the whole image. SDL_FillRect writes the value as it is, without blending.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
        for (const SDL_Rect& r : tc.shown) SDL_FillRect(s, &r, SDL_MapRGBA(s->format, 90, 80, 70, tc.alpha));
        Sprite sprite;
        lookOver(sprite, s);
        EXPECT_EQ(sprite.visible.x0, tc.want.x0);
        EXPECT_EQ(sprite.visible.y0, tc.want.y0);
        EXPECT_EQ(sprite.visible.x1, tc.want.x1);
        EXPECT_EQ(sprite.visible.y1, tc.want.y1);
        SDL_FreeSurface(s);
    }
}

// A star field's texture holds its specks alone: each must come out as the image had it,
// with the pixel ring a smooth draw of its edge reads (clamped at the image's edge), and no
// two rings may overlap.
TEST(Sprites, PackedIslandsKeepEachSpeckAndTheRingAroundIt) {
    struct Case {
        const char* name;
        std::vector<Sprite::Part> islands;
        // False where packing is not worth it: one 60 by 40 speck is 2400 of the image's 3072
        // pixels, more than the half that a packed surface may take. The result is then null and
        // places stays empty.
        bool packed;
    };
    const Case cases[] = {
        {"specks in the middle", {{3, 4, 9, 8}, {20, 2, 23, 30}, {40, 40, 47, 41}, {30, 10, 31, 11}}, true},
        {"specks against every edge", {{0, 0, 5, 5}, {59, 0, 64, 3}, {0, 45, 2, 48}, {50, 44, 64, 48}}, true},
        {"one speck that is most of the image", {{0, 0, 60, 40}}, false},
        {"no speck", {}, false},
    };
    constexpr int kW = 64, kH = 48;
    SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(image, nullptr);
    auto at = [](SDL_Surface* s, int x, int y) {
        Uint32 px;
        std::memcpy(&px, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
        return px;
    };
    // Every pixel different, see-through ones too (a smooth draw mixes their colour in).
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Red and green alone tell the place: x * 4 reaches 252 and y * 5 reaches 235, so
            // neither wraps in a byte. A pixel copied from a wrong place therefore cannot compare
            // equal.
            const Uint32 px = SDL_MapRGBA(image->format, static_cast<Uint8>(x * 4), static_cast<Uint8>(y * 5),
                                          static_cast<Uint8>(x ^ y), static_cast<Uint8>((x * 7 + y) % 256));
            std::memcpy(static_cast<Uint8*>(image->pixels) + y * image->pitch + x * 4, &px, 4);
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sprite::Part> places;
        SDL_Surface* packed = packIslands(image, c.islands, places);
        if (!c.packed) {
            EXPECT_EQ(packed, nullptr);
            EXPECT_TRUE(places.empty());
            continue;
        }
        ASSERT_NE(packed, nullptr);
        ASSERT_EQ(places.size(), c.islands.size());
        EXPECT_LE(2 * packed->w * packed->h, kW * kH);
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Sprite::Part& from = c.islands[i];
            const Sprite::Part& to = places[i];
            ASSERT_EQ(to.x1 - to.x0, from.x1 - from.x0) << i;
            ASSERT_EQ(to.y1 - to.y0, from.y1 - from.y0) << i;
            // These four checks are fatal because the loops below read one pixel beyond the island
            // on each side, and without that room they would leave the packed surface.
            ASSERT_GE(to.x0, 1) << i;
            ASSERT_GE(to.y0, 1) << i;
            ASSERT_LE(to.x1 + 1, packed->w) << i;
            ASSERT_LE(to.y1 + 1, packed->h) << i;
            for (int dy = -1; dy <= to.y1 - to.y0; ++dy)
                for (int dx = -1; dx <= to.x1 - to.x0; ++dx) {
                    // Inside the image the ring holds the true neighbours; at an edge the clamp
                    // repeats the outermost pixel. For the island {59, 0, 64, 3}, dx = 5 asks for
                    // x = 64 and gets 63.
                    const int sx = std::clamp(from.x0 + dx, 0, kW - 1), sy = std::clamp(from.y0 + dy, 0, kH - 1);
                    ASSERT_EQ(at(packed, to.x0 + dx, to.y0 + dy), at(image, sx, sy)) << i << " at " << dx << "," << dy;
                }
            for (std::size_t j = 0; j < i; ++j) {
                const Sprite::Part& o = places[j];
                // A ring runs from x0 - 1 up to, not including, x1 + 1, so two are apart when one
                // ends where the other begins or before. Islands thus need at least two pixels
                // between them in x or in y. With j below i each pair is compared once.
                const bool apart =
                    to.x1 + 1 <= o.x0 - 1 || o.x1 + 1 <= to.x0 - 1 || to.y1 + 1 <= o.y0 - 1 || o.y1 + 1 <= to.y0 - 1;
                EXPECT_TRUE(apart) << i << " and " << j;
            }
        }
        SDL_FreeSurface(packed);
    }
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 8, SDL_PIXELFORMAT_INDEX8);
    ASSERT_NE(grey, nullptr);
    std::vector<Sprite::Part> places;
    EXPECT_EQ(packIslands(grey, {{1, 1, 3, 3}}, places), nullptr);
    SDL_FreeSurface(grey);
    SDL_FreeSurface(image);
}

// Screenshots draw with the software renderer: a sprite shown small, or a star field asked
// for its islands alone, keeps every pixel there, in the image's own places.
TEST(Sprites, TheSoftwareRendererKeepsFullSizeTextures) {
    TempAssets assets;
    assets.png("big", 64, 32, {0, 255, 0, 255});
    assets.specks("stars", 512, 256, {{10, 10, 3, 3}, {300, 200, 4, 2}, {480, 30, 2, 2}}, {255, 255, 255, 255});
    assets.file("sprites/index.txt", "");
    World w(optionsFor(assets));
    Canvas canvas(w, 64, 36);
    RenderModule& rm = ensureRendering(w);
    struct Case {
        const char* name;
        // At 0.1 a shrunk texture would do for "big", and the three small specks of "stars" fill
        // little of their image, so both requests could be met with less; the expected w and h are
        // still the image's own.
        float need;
        bool islandsOnly;
        int w, h;
    };
    for (const Case& c : {Case{"big", 0.1f, false, 64, 32}, Case{"stars", 1.0f, true, 512, 256}}) {
        SCOPED_TRACE(c.name);
        const Sprite& sprite = *Sprites::get(w, c.name);
        SDL_Texture* tex = rm.texture(sprite, c.need, c.islandsOnly);
        ASSERT_NE(tex, nullptr);
        int tw = 0, th = 0;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        EXPECT_EQ(tw, c.w);
        EXPECT_EQ(th, c.h);
        EXPECT_TRUE(sprite.islandsInTexture.empty());
    }
    EXPECT_EQ(Sprites::get(w, "stars")->islands.size(), 3u);
}

}  // namespace
