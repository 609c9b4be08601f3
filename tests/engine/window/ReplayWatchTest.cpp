// Watching a replay: the keys and the banner's controls pause it, switch its speed and stop
// it; the game is drawn below the banner in its recorded shape.

#include <gtest/gtest.h>

#include "engine/window/ReplayWatch.h"

namespace {

using engine::ReplayWatch;
using engine::Vec2;

// Feeds made-up SDL events to a ReplayWatch and checks the playing rate and the action after each
// one, then checks where the game is placed in windows of several shapes. The clicks and taps on
// controls aim at the rectangles that ReplayWatch::layout returns for the same window size that
// handle is given; with two different sizes they could miss.
SDL_Event key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    return e;
}

SDL_Event click(float x, float y) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(y);
    return e;
}

// SDL gives finger places as fractions of the window from 0 to 1, not in pixels as for the mouse,
// so callers divide by kWindow first.
SDL_Event finger(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

constexpr Vec2 kWindow{1280, 720};

TEST(ReplayWatch, KeysAndTheBannersControlsPauseSwitchSpeedAndStop) {
    const ReplayWatch::Layout l = ReplayWatch::layout(kWindow);
    const auto centre = [](const SDL_FRect& r) { return Vec2{r.x + r.w / 2, r.y + r.h / 2}; };
    struct Case {
        const char* what;
        SDL_Event event;
        float rate;
        ReplayWatch::Act act;
    };
    const Case cases[] = {
        {"space pauses", key(SDLK_SPACE), 0.0f, ReplayWatch::Act::None},
        {"P plays on", key(SDLK_p), 1.0f, ReplayWatch::Act::None},
        {"F doubles the speed", key(SDLK_f), 2.0f, ReplayWatch::Act::None},
        {"2 goes back to 1x", key(SDLK_2), 1.0f, ReplayWatch::Act::None},
        {"the pause control pauses", click(centre(l.pause).x, centre(l.pause).y), 0.0f, ReplayWatch::Act::None},
        {"the speed control, paused, stays paused", click(centre(l.speed).x, centre(l.speed).y), 0.0f,
         ReplayWatch::Act::None},
        {"a tap on the pause control plays on at 2x",
         finger(centre(l.pause).x / kWindow.x, centre(l.pause).y / kWindow.y), 2.0f, ReplayWatch::Act::None},
        {"a click on the game does nothing", click(640, 400), 2.0f, ReplayWatch::Act::None},
        {"a held key's repeats do nothing",
         [] {
             SDL_Event e = key(SDLK_SPACE);
             e.key.repeat = 1;
             return e;
         }(),
         2.0f, ReplayWatch::Act::None},
        {"escape stops watching", key(SDLK_ESCAPE), 2.0f, ReplayWatch::Act::Stop},
        {"so does the back key", key(SDLK_AC_BACK), 2.0f, ReplayWatch::Act::Stop},
    };
    // One watch goes through the whole table, so the order of the rows matters. The click on the
    // speed control changes the speed while the rate stays 0, and the tap that follows plays on at
    // 2 instead of 1.
    ReplayWatch watch;
    for (const Case& c : cases) {
        EXPECT_EQ(watch.handle(c.event, kWindow), c.act) << c.what;
        EXPECT_EQ(watch.rate(), c.rate) << c.what;
    }
}

TEST(ReplayWatch, TheGameIsDrawnBelowTheBannerInItsRecordedShape) {
    struct Case {
        Vec2 screen, window;
    };
    // The shapes make different sides the limit. In the tall window a box 720 wide is 720 * 720 /
    // 1280 = 405 high; in a window of the game's own shape the banner takes height, so the box is
    // narrower than the window.
    for (const Case& c : {Case{{1280, 720}, {1280, 720}}, Case{{915, 412}, {1280, 720}}, Case{{1280, 720}, {720, 1280}},
                          Case{{1280, 720}, {2400, 1080}}}) {
        const SDL_FRect box = ReplayWatch::gameBox(c.screen, c.window);
        const float banner = ReplayWatch::layout(c.window).banner.h;
        EXPECT_GE(box.y, banner - 0.01f);
        EXPECT_LE(box.y + box.h, c.window.y + 0.01f);
        EXPECT_LE(box.x + box.w, c.window.x + 0.01f);
        EXPECT_NEAR(box.w / box.h, c.screen.x / c.screen.y, 0.01f);
        EXPECT_TRUE(std::abs(box.w - c.window.x) < 0.5f || std::abs(box.h - (c.window.y - banner)) < 0.5f)
            << "as large as fits";
    }
}

}  // namespace
