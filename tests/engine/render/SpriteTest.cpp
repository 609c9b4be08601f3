// Loading sprites by name: sizes from the PNG header and the index, and the fallbacks.

#include "RenderFixture.h"

#include "engine/render/Sprite.h"

namespace {

using namespace engine;
using namespace rendertest;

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
    flipped[flipped.find("IDAT") + 6] ^= 0x55;  // a byte of the pixel data: its chunk's check fails
    struct Case {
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

}  // namespace
