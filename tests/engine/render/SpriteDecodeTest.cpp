// Sprites decoded ahead of their first draw, on worker threads: the same pictures, the same
// log lines for a damaged file, and nothing of anyone else's lost from the terminal.

#include "RenderFixture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <tuple>

#include <libdeflate.h>

#include "engine/render/PlainPng.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDecode.h"

namespace {

using namespace engine;
using namespace rendertest;

/// A PNG whose pixel data fails its check: libpng says so on the terminal, SDL_image fails.
std::string damaged(const TempAssets& assets, const std::string& from) {
    std::ifstream in(assets.root() / "sprites" / (from + ".png"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    bytes[bytes.find("IDAT") + 6] ^= 0x55;
    return bytes;
}

enum class Decode { AtFirstDraw, Ahead, AheadThenDropped };

/// What one world made of its sprites: every pixel of the frame, each sprite's looks, the log.
struct Outcome {
    std::vector<std::tuple<int, int, int, int>> pixels;
    std::vector<std::tuple<bool, bool, bool, std::size_t, std::size_t, bool>> looks;
    std::vector<std::string> log;
    std::string terminal;
};

Outcome drawOnce(const TempAssets& assets, const std::vector<std::string>& names, Decode how) {
    World w(optionsFor(assets));
    LogLines log(w);
    makeCamera(w).background = {0, 0, 0, 1};
    std::vector<const Sprite*> sprites;
    for (const std::string& n : names) sprites.push_back(makeSprite(w, n.c_str(), {0, 0, 0}).sprite);
    Canvas canvas(w, 64, 36);
    ::testing::internal::CaptureStderr();
    if (how != Decode::AtFirstDraw) ensureRendering(w).sprites().decodeAhead(sprites);
    if (how == Decode::AheadThenDropped) ensureRendering(w).sprites().dropAhead();
    w.frame(0.02f);
    std::fputs("after the frame\n", stderr);  // standard error is the terminal's again
    Outcome out;
    out.terminal = ::testing::internal::GetCapturedStderr();
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) {
            const SDL_Color c = canvas.at(x, y);
            out.pixels.emplace_back(c.r, c.g, c.b, c.a);
        }
    for (const Sprite* s : sprites)
        out.looks.emplace_back(s->placeholder, s->opaque, s->cut, s->parts.size(), s->islands.size(),
                               s->islandsSmaller);
    out.log = log.lines;
    return out;
}

TEST(SpritesDecodedAhead, DrawLookAndLogAsSpritesDecodedAtTheirFirstDraw) {
    TempAssets assets;
    // Only large pictures are decoded ahead: these are 1 MiB each, drawn 16 units wide.
    assets.png("sky", 512, 512, {20, 30, 200, 255}, {200, 30, 20, 255}, 160);  // opaque
    assets.specks("field", 512, 512, {{48, 48, 16, 16}, {304, 208, 16, 16}, {400, 60, 8, 8}}, {255, 255, 255, 255});
    assets.png("half", 512, 512, {0, 255, 0, 255}, {0, 0, 0, 0}, 256);
    assets.file("sprites/broken.png", damaged(assets, "half"));
    assets.png("tiny", 8, 8, {255, 255, 0, 255});
    assets.file("sprites/little.png", damaged(assets, "tiny"));
    assets.file("sprites/index.txt", "sky 512 512 32\nfield 512 512 32\nhalf 512 512 32\nbroken 512 512 32\n");
    struct Case {
        const char* what;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"sound files", {"sky", "field", "half"}},
        {"a damaged one among them", {"sky", "broken", "field"}},
        {"the same sprite twice", {"half", "half"}},
        // Drawn first, a small one decodes at once, with a catch of its own.
        {"a small damaged one first", {"little", "field", "broken"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = drawOnce(assets, c.names, Decode::AtFirstDraw);
        for (Decode how : {Decode::Ahead, Decode::AheadThenDropped}) {
            SCOPED_TRACE(how == Decode::Ahead ? "ahead" : "ahead, then dropped");
            const Outcome ahead = drawOnce(assets, c.names, how);
            EXPECT_EQ(ahead.pixels, first.pixels);
            EXPECT_EQ(ahead.looks, first.looks);
            EXPECT_EQ(ahead.log, first.log);
            EXPECT_EQ(ahead.terminal, "after the frame\n") << "libpng's words go to the log, not the terminal";
        }
    }
    // The damaged one is the placeholder, its log line carrying what libpng said.
    const Outcome broken = drawOnce(assets, {"broken"}, Decode::Ahead);
    ASSERT_EQ(broken.log.size(), 1u);
    EXPECT_NE(broken.log[0].find("Sprite \"broken\" could not be decoded ("), std::string::npos) << broken.log[0];
    EXPECT_NE(broken.log[0].find("; libpng error: IDAT: "), std::string::npos) << broken.log[0];
    EXPECT_TRUE(std::get<0>(broken.looks[0]));
}

// Standard error is the whole process's: a line someone else writes while a batch decodes is
// given back to the terminal, and a damaged file's words stay with that file alone.
TEST(SpritesDecodedAhead, WhatOthersSayMeanwhileReachesTheTerminal) {
    TempAssets assets;
    assets.png("good", 8, 8, {0, 255, 0, 255});
    assets.file("sprites/bad.png", damaged(assets, "good"));
    for (const bool damagedOneToo : {false, true}) {
        SCOPED_TRACE(damagedOneToo ? "with a damaged file" : "sound files only");
        std::vector<std::string> paths = {(assets.root() / "sprites" / "good.png").string()};
        if (damagedOneToo) paths.push_back((assets.root() / "sprites" / "bad.png").string());
        ::testing::internal::CaptureStderr();
        std::vector<DecodedSprite> got;
        {
            // No workers: the files decode in `finish`, surely while the batch's catch holds.
            SpriteBatch batch(paths, 0);
            std::fputs("the window system speaks\n", stderr);
            for (std::size_t i = 0; i < paths.size(); ++i) got.push_back(batch.take(i));
        }
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "the window system speaks\n");
        ASSERT_NE(got[0].surface, nullptr);
        EXPECT_EQ(got[0].said, "");
        EXPECT_TRUE(got[0].looks.opaque);
        if (damagedOneToo) {
            EXPECT_EQ(got[1].surface, nullptr);
            EXPECT_NE(got[1].said.find("libpng error: IDAT: "), std::string::npos) << got[1].said;
            EXPECT_FALSE(got[1].error.empty());
        }
        for (DecodedSprite& d : got)
            if (d.surface) SDL_FreeSurface(d.surface);
    }
}

/// Whether two surfaces hold the same picture: size, pixel format and every byte of every row.
::testing::AssertionResult samePicture(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format)
        return ::testing::AssertionFailure()
               << a->w << "x" << a->h << " " << SDL_GetPixelFormatName(a->format->format) << " against " << b->w << "x"
               << b->h << " " << SDL_GetPixelFormatName(b->format->format);
    const std::size_t rowBytes = static_cast<std::size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, rowBytes) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// The fast way gives every one of the game's pictures exactly as SDL_image does.
TEST(PlainPng, EveryGameSpriteDecodesAsSdlImageDecodesIt) {
    int plain = 0, other = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(STARLANCE_BUILD_ASSET_DIR) / "sprites")) {
        if (entry.path().extension() != ".png") continue;
        SCOPED_TRACE(entry.path().filename().string());
        SDL_Surface* fast = decodePlainPng(entry.path().string());
        SDL_Surface* usual = IMG_Load(entry.path().c_str());
        ASSERT_NE(usual, nullptr) << SDL_GetError();
        if (fast) {
            ++plain;
            EXPECT_TRUE(samePicture(fast, usual));
            SDL_FreeSurface(fast);
        } else {
            ++other;
        }
        SDL_FreeSurface(usual);
    }
    EXPECT_GT(plain, 100) << "the art pipeline's pictures take the fast way";
    EXPECT_EQ(other, 0);
}

// Anything off about a file is left to SDL_image, which decodes it or says what is wrong.
TEST(PlainPng, FilesThatAreNotPlainAreLeftToSdlImage) {
    TempAssets assets;
    assets.png("good", 16, 8, {10, 200, 30, 255}, {0, 0, 0, 0}, 5);
    std::ifstream in(assets.root() / "sprites" / "good.png", std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), {});
    const std::string path = (assets.root() / "sprites" / "case.png").string();
    SDL_Surface* fromGood = (assets.file("sprites/case.png", good), decodePlainPng(path));
    ASSERT_NE(fromGood, nullptr) << "the fixture is a plain PNG";
    SDL_FreeSurface(fromGood);
    const std::size_t idat = good.find("IDAT");
    std::string flipped = good, cut = good.substr(0, idat + 10), texted = good, rgb = good;
    flipped[idat + 6] ^= 0x55;  // the chunk's CRC no longer holds
    // A text chunk before the pixels (with a right CRC): libpng might have words for it.
    const std::string text = "tEXtkey\0value";
    const std::uint32_t crc = libdeflate_crc32(0, text.data(), text.size());
    std::string chunk = std::string("\0\0\0", 3) + static_cast<char>(text.size() - 4) + text;
    for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>((crc >> shift) & 0xff);
    texted.insert(idat - 4, chunk);
    rgb[8 + 8 + 9] = 0;  // colour type grey in IHDR (its CRC now fails too)
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {{"a flipped byte", flipped}, {"cut short", cut}, {"a text chunk", texted}, {"grey", rgb}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        assets.file("sprites/case.png", c.bytes);
        EXPECT_EQ(decodePlainPng(path), nullptr);
    }
    EXPECT_EQ(decodePlainPng((assets.root() / "sprites" / "missing.png").string()), nullptr);
}

}  // namespace
