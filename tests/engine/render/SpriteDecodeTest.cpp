// Sprites decoded ahead of their first draw, on worker threads: the same pictures, the same
// log lines for a damaged file, and nothing of anyone else's lost from the terminal.

#include "RenderFixture.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <tuple>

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

}  // namespace
