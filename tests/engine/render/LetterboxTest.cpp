// A landscape game on a portrait screen: the band it is drawn in, touches mapped into it,
// and the bars around it in the picture, headless and in a window.

#include "RenderFixture.h"

#include <SDL.h>

#include "engine/Input.h"
#include "engine/Runner.h"
#include "engine/SceneRegistry.h"
#include "engine/window/Letterbox.h"
#include "engine/window/SdlEvents.h"

namespace {

using namespace engine;
using namespace rendertest;

// The limit is a width to height ratio of 4:3, and 1024x768 lies exactly on it, so it still fills
// the window. Below it the box keeps the full width and takes three quarters of that as height:
// 1080 wide gives 810, centred at (2400 - 810) / 2 = 795. An empty window must give an empty box
// without bars.
TEST(Letterbox, NarrowerThanFourToThreeShowsTheGameInABandAcrossTheMiddle) {
    struct Case {
        Vec2 window;
        UiBox box;
        bool bars;
    };
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}, false},   {{2400, 1080}, {0, 0, 2400, 1080}, false},
        {{1024, 768}, {0, 0, 1024, 768}, false},   {{1080, 2400}, {0, 795, 1080, 810}, true},
        {{1000, 1000}, {0, 125, 1000, 750}, true}, {{0, 0}, {0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        const Letterbox v = Letterbox::of(c.window);
        EXPECT_EQ(v.box, c.box) << c.window.x << "x" << c.window.y;
        EXPECT_EQ(v.bars, c.bars) << c.window.x << "x" << c.window.y;
    }
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1 here, while
// mouse events carry pixels.
SDL_Event fingerDown(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

TEST(Letterbox, TouchesOnAPortraitWindowLandInTheBandAndABarTouchAtItsEdge) {
    Input input;
    SdlEvents events;
    events.setWindowSize(input, {720, 1280});  // the band: 720x540 from y 370
    EXPECT_EQ(input.screenSize(), (Vec2{720, 540}));
    // The middle of the window is pixel (360, 640). Taking off the band's top at 370 leaves (360,
    // 270), the middle of the 720x540 screen the game sees.
    events.handle(fingerDown(0.5f, 0.5f), input);
    input.beginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touch(0).position, (Vec2{360, 270}));

    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 20;  // in the upper bar
    // A fresh pair, because the finger above is still down and would count as a second touch. The
    // click's y becomes 20 - 370 = -350 and is held at the band's edge, 0, while x stays 100.
    Input mouse;
    SdlEvents second;
    second.setWindowSize(mouse, {720, 1280});
    second.handle(click, mouse);
    mouse.beginFrame();
    ASSERT_EQ(mouse.touchCount(), 1);
    EXPECT_EQ(mouse.touch(0).position, (Vec2{100, 0}));
}

// Nothing but the blue background is drawn, so a blue pixel means band and a black one means bar.
void buildBandScene(World& w) { makeCamera(w).background = {0, 0, 1, 1}; }

TEST(Letterbox, APortraitScreenshotShowsTheGameInItsBandWithBlackBars) {
    SceneRegistry::add("LetterboxTest", &buildBandScene);
    TempAssets assets;
    assets.file("sprites/index.txt", "");  // a run refuses an asset folder without one
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "window");
        // The last argument, 0, keeps a video driver that the environment already names; otherwise
        // the dummy one lets the window run without a display.
        if (!headless) setenv("SDL_VIDEODRIVER", "dummy", 0);
        RunOptions o;
        o.headless = headless;
        o.seed = 1;
        o.scene = "LetterboxTest";
        o.assetRoot = assets.root().string();
        o.prefsPath = (assets.root() / "prefs.txt").string();
        o.width = 180;  // the band: 180x135 from y 92
        o.height = 320;
        o.screenshotFile = (assets.root() / "shot.png").string();
        o.frames = 1;
        ASSERT_EQ(Runner(o).run().exitCode, 0);
        SDL_Surface* loaded = IMG_Load(o.screenshotFile.c_str());
        ASSERT_NE(loaded, nullptr);
        // Converted to RGBA32, whose bytes lie in memory as r, g, b, a on every platform, so the
        // lambda below can read four bytes per pixel whatever format the PNG loaded as.
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        auto at = [s](int x, int y) {
            const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            return SDL_Color{p[0], p[1], p[2], p[3]};
        };
        EXPECT_EQ(s->w, 180);
        EXPECT_EQ(s->h, 320);
        // The exact top is (320 - 135) / 2 = 92.5, so rows 92 and 227 are left out as rounding may
        // touch them. Rows 90 and 228 must be bar, and 93 and 226 band.
        for (int y : {5, 90, 228, 315}) EXPECT_TRUE(near(at(90, y), {0, 0, 0, 255})) << "bar at y " << y;
        for (int y : {93, 160, 226}) EXPECT_TRUE(near(at(90, y), {0, 0, 255, 255})) << "band at y " << y;
        SDL_FreeSurface(s);
    }
}

}  // namespace
