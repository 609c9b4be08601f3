// The options for players who need them, each seen where a player sees it: screenshots of the
// game with and without it, and the camera under a bomb.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/Prefs.h"
#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/shared/Options.h"
#include "support/ScratchDir.h"
#include "tests/app/RunBinary.h"

namespace {

namespace fs = std::filesystem;

/// A screenshot read back as RGBA bytes.
struct Shot {
    // px holds w * h pixels row by row from the top. All three stay zero or empty when no image
    // could be read.
    int w = 0, h = 0;
    std::vector<SDL_Color> px;
    // Alpha is ignored, and only the pixel counts are compared, not the width and height. Two
    // empty shots are equal, but shoot has already recorded a failure for each of them.
    bool same(const Shot& o) const {
        if (o.px.size() != px.size()) return false;
        for (std::size_t i = 0; i < px.size(); ++i)
            if (px[i].r != o.px[i].r || px[i].g != o.px[i].g || px[i].b != o.px[i].b) return false;
        return true;
    }
    // There is no bounds check: x must lie in 0 to w - 1 and y in 0 to h - 1.
    SDL_Color at(int x, int y) const { return px[static_cast<std::size_t>(y * w + x)]; }
    // 765 is 3 * 255, so black gives 0 and white gives 1, with the three channels weighing the
    // same.
    static float light(SDL_Color c) { return (c.r + c.g + c.b) / 765.0f; }
    float meanLight() const {
        // Summed as a double, since adding up some 900,000 small values in a float would lose
        // precision.
        double sum = 0;
        for (const SDL_Color c : px) sum += light(c);
        return static_cast<float>(sum / static_cast<double>(px.size()));
    }
    /// Pixels in the box that `is` picks.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(SDL_Color)>& is) const {
        // x1 and y1 are excluded, so a box ending at 1280 stops at column 1279, the last one of
        // the image.
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += is(at(x, y));
        return n;
    }
    /// Rows of the box holding a near-white pixel: the height of the text in it.
    int textRows(int x0, int y0, int x1, int y1) const {
        int rows = 0;
        for (int y = y0; y < y1; ++y) {
            bool lit = false;
            // All three channels must pass 220, so strongly coloured pixels do not count as text.
            // The scan of a row ends at its first hit, as one is enough.
            for (int x = x0; x < x1 && !lit; ++x) lit = at(x, y).r > 220 && at(x, y).g > 220 && at(x, y).b > 220;
            rows += lit;
        }
        return rows;
    }
};

// Each shot is a run of the game binary with its own store, input script and image in a scratch
// directory. The seed is the same by default, so two shots at the same time differ only by the
// option or the script.
class OptionsSeen : public ::testing::Test {
protected:
    /// The game scene at `at` seconds, from a store with `key` at `value` ("" for none),
    /// with the input `script`.
    Shot shoot(const std::string& key, int value, const std::string& script, double at, int seed = 4) {
        // The running number keeps the file names apart when key and value repeat: the first plain
        // shot is "01", and the later one with the bomb is "07".
        const std::string name = key + std::to_string(value) + std::to_string(++runs_);
        const fs::path prefs = dir_ / (name + ".prefs"), input = dir_ / (name + ".in"), png = dir_ / (name + ".png");
        engine::Prefs store(prefs.string());
        if (!key.empty()) store.setInt(key, value);
        // The store has to be on disk before the binary starts, because the run gets only its
        // path.
        EXPECT_TRUE(store.flush());
        // The unnamed stream closes at the end of this statement, so the script is completely
        // written before the run.
        std::ofstream(input) << script;
        // The run lasts 0.1 s past the screenshot, so the requested moment falls inside it: a shot
        // at 1.2 runs for 1.3 seconds.
        const Outcome o = runBinary(fmt("--headless --scene GameScene --seed ", seed, " --prefs ", prefs.string(),
                                        " --input ", input.string(), " --seconds ", at + 0.1, " --screenshot ",
                                        png.string(), " --screenshot-at ", at));
        EXPECT_EQ(o.code, 0) << o.out;
        Shot s;
        SDL_Surface* raw = IMG_Load(png.string().c_str());
        if (!raw) {
            ADD_FAILURE() << "no screenshot: " << IMG_GetError();
            return s;
        }
        // Whatever pixel format the PNG loads as, RGBA32 puts the bytes in memory as r, g, b, a on
        // every platform, which the copy below relies on.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        s.w = rgba->w;
        s.h = rgba->h;
        s.px.resize(static_cast<std::size_t>(s.w * s.h));
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                // Rows are stepped by pitch, the surface's bytes per row, because it may be larger
                // than w * 4.
                const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                s.px[static_cast<std::size_t>(y * s.w + x)] = {p[0], p[1], p[2], p[3]};
            }
        SDL_FreeSurface(rgba);
        return s;
    }
    template <class... T>
    static std::string fmt(const T&... parts) {
        std::string out;
        ((out += toText(parts)), ...);
        return out;
    }
    // For text these plain overloads win over the template below, which leaves numbers to
    // std::to_string; a double gets six decimals, such as "1.300000".
    static std::string toText(const std::string& s) { return s; }
    static std::string toText(const char* s) { return s; }
    template <class N>
    static std::string toText(N n) {
        return std::to_string(n);
    }

    testsupport::ScratchDir scratch_{"starlance-options"};
    // Initialised from scratch_, so it must stay declared after it: members are built in the order
    // of declaration.
    const fs::path dir_ = scratch_.path();
    int runs_ = 0;
};

// Blue must stay low, which keeps white and grey pixels out; the band for green keeps out pure red
// and yellow.
const auto orange = [](SDL_Color c) { return c.r > 200 && c.g > 70 && c.g < 170 && c.b < 90; };

TEST_F(OptionsSeen, EachOptionChangesWhatThePlayerSeesAndItsDefaultKeepsTodaysLook) {
    const std::string bomb = "1 key-down Space\n";
    const Shot plain = shoot("", 0, "", 1.2);
    // Stops the test on a missing or differently sized image, since the boxes below are fixed
    // pixel positions.
    ASSERT_EQ(plain.w, 1280);
    for (const char* key : {"ReduceFlash", "LeftHanded", "HighContrast", "LargeText"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(shoot(key, 0, "", 1.2).same(plain)) << "0 is today's look";
    }
    EXPECT_TRUE(shoot("ScreenShake", 1, "", 1.2).same(plain)) << "1 is today's look";

    // Gentle flashes: the bomb lifts the screen's mean brightness by at most a quarter.
    const float before = plain.meanLight();
    const float flash = shoot("", 0, bomb, 1.2).meanLight(), gentle = shoot("ReduceFlash", 1, bomb, 1.2).meanLight();
    EXPECT_GT(flash - before, 0.5f) << "the bomb whites out the screen";
    EXPECT_GT(gentle - before, 0.05f) << "the bomb still shows";
    EXPECT_LE(gentle - before, 0.25f);

    // Left-handed: the bomb button's orange goes from the bottom-right corner to the bottom-left.
    const Shot left = shoot("LeftHanded", 1, "", 1.2);
    // Two mirrored boxes of 220 by 220 pixels. Both are checked in both shots, so a button that
    // appears on the left without leaving the right fails.
    EXPECT_GT(plain.count(1060, 500, 1280, 720, orange), 2000);
    EXPECT_LT(plain.count(0, 500, 220, 720, orange), 100);
    EXPECT_GT(left.count(0, 500, 220, 720, orange), 2000);
    EXPECT_LT(left.count(1060, 500, 1280, 720, orange), 100);

    // Large text: the stage line stands taller, in its corner still.
    const Shot large = shoot("LargeText", 1, "", 1.2);
    const int rows = plain.textRows(880, 0, 1280, 80), largeRows = large.textRows(880, 0, 1280, 80);
    EXPECT_GT(rows, 20);
    // At least a tenth taller, in whole rows rounded down: 24 plain rows would ask for 264 / 10,
    // that is 26.
    EXPECT_GE(largeRows, rows * 11 / 10);
}

TEST_F(OptionsSeen, HighContrastOutlinesEnemyBulletsAndPickUps) {
    // Half a minute in, bullets and pick-ups fly: the same frame, with and without.
    const Shot plain = shoot("", 0, "", 30.0), contrast = shoot("HighContrast", 1, "", 30.0);
    int darker = 0, brighter = 0;
    for (std::size_t i = 0; i < plain.px.size(); ++i) {
        // Seed and moment are the same in both runs, so pixel i shows the same spot of the same
        // scene and a difference comes from the option.
        const float d = Shot::light(contrast.px[i]) - Shot::light(plain.px[i]);
        darker += d < -0.15f;
        brighter += d > 0.15f;
    }
    EXPECT_GT(darker, 150) << "dark rims";
    EXPECT_GT(brighter, 150) << "bright cores";
    // The limit is a twentieth of the screen, 46,080 pixels, so an option that tinted the whole
    // picture would fail.
    EXPECT_LT(darker + brighter, 1280 * 720 / 20) << "only what flies is changed";
}

TEST(Options, AStillCameraUnderABombAndOldStoresLoadTheDefaults) {
    for (const int shake : {1, 0}) {
        SCOPED_TRACE(shake);
        engine::World::Options o;
        o.seed = 5;
        o.quietLog = true;
        engine::World world(o);
        // Written before the scene loads, so that the options find it when they are read. With
        // shake at 1 nothing is written, which tests the default as well.
        if (shake == 0) world.prefs().setInt("ScreenShake", 0);
        engine::SceneRegistry::registerAll(world);
        ASSERT_TRUE(world.loadSceneNow("GameScene"));
        world.frame(1.0f / 60);
        ASSERT_TRUE(Options::instance);
        EXPECT_EQ(Options::instance->screenShake, shake == 1);
        EXPECT_FALSE(Options::instance->reduceFlash) << "a store without the key gives the default";
        engine::Camera* cam = engine::Camera::main(world);
        const engine::Vec3 rest = cam->transform().position();
        GameManager::instance->player->getComponent<PlayerScript>()->BoomButton();
        bool moved = false;
        for (int i = 0; i < 30; ++i) {
            world.frame(1.0f / 60);
            const engine::Vec3 p = cam->transform().position();
            // Gathered over all 30 frames, because a shaken camera may be back at its resting
            // place in the last one. The comparison is exact: with shake off it must not move at
            // all.
            moved = moved || p.x != rest.x || p.y != rest.y || p.z != rest.z;
        }
        EXPECT_EQ(moved, shake == 1);
    }
}

TEST(Options, ValuesOtherThanZeroOrOneKeepTheDefaultAndTheyAreStoredWhenSet) {
    engine::World::Options o;
    o.quietLog = true;
    engine::World world(o);
    // The two values go against opposite defaults: clamping would turn 7 into on and -1 into off,
    // so both checks pass only if the stored values are disregarded.
    world.prefs().setInt("ReduceFlash", 7);
    world.prefs().setInt("ScreenShake", -1);
    engine::SceneRegistry::registerAll(world);
    ASSERT_TRUE(world.loadSceneNow("IntroScene"));
    world.frame(1.0f / 60);
    Options& options = *Options::instance;
    EXPECT_FALSE(options.reduceFlash);
    EXPECT_TRUE(options.screenShake);
    // Index 4 is the large text option. The call must change the store and the live field
    // together, without another frame or a reload.
    options.Set(4, true);
    EXPECT_EQ(world.prefs().getInt("LargeText"), 1);
    EXPECT_TRUE(options.largeText);
}

}  // namespace
