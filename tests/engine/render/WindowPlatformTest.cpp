// The window platform's clock and life cycle (SDL's dummy video driver: no display needed).

#include <SDL.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Runner.h"
#include "engine/World.h"

namespace {

using namespace engine;

// Drives the window platform through its start, its clock and its event pump together with a
// World. SetUp starts the platform, then drawing, then throws away the events left in the queue
// and calls nextFrameTime once, so that each test measures from there. The tests push SDL events
// for pumpEvents to find.
class WindowPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument, 0, keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        RunOptions o;
        o.width = 320;
        o.height = 200;
        platform = makePlatform(o);
        std::string error;
        ASSERT_TRUE(platform->start(world, o, error)) << error;
        ASSERT_TRUE(platform->startDrawing(world, error)) << error;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform->nextFrameTime(world);  // the clock starts
    }
    void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    static void wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    World world;
    std::unique_ptr<Platform> platform;
};

TEST_F(WindowPlatformTest, FrameTimeIsRealAndCappedAtAThirdOfASecond) {
    wait(20);
    const float short_ = platform->nextFrameTime(world);
    EXPECT_GE(short_, 0.019f);
    EXPECT_LE(short_, 1.0f / 3.0f);
    wait(450);
    EXPECT_FLOAT_EQ(platform->nextFrameTime(world), 1.0f / 3.0f);
}

TEST_F(WindowPlatformTest, TimeInTheBackgroundDoesNotCount) {
    push(SDL_APP_DIDENTERBACKGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    wait(300);
    // The pump returns only once the app is back; the clock restarts there.
    EXPECT_TRUE(platform->pumpEvents(world));
    // The 300 ms wait is below the cap of a third of a second, so the cap cannot hide it: only a
    // restarted clock gives less than 0.05 here.
    EXPECT_LT(platform->nextFrameTime(world), 0.05f);
    EXPECT_EQ(world.input().screenSize(), (Vec2{320, 200}));
}

TEST_F(WindowPlatformTest, ClosingTheWindowEndsTheRun) {
    push(SDL_QUIT);
    EXPECT_FALSE(platform->pumpEvents(world));
}

}  // namespace
