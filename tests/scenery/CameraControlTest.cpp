/*
 * Runs camera shakes in a small world, one frame of 0.02 at a time, and watches the position and
 * the shaking flag. The steps use up a shake's strength, and the step that finds none left puts
 * the camera back and clears the flag. Overlapping shakes share one rest place, the one the first
 * recorded.
 */
#include "src/scenery/CameraControl.h"

#include <gtest/gtest.h>

#include "engine/World.h"

namespace {

struct Camera {
    engine::World world;
    CameraControl* cc = nullptr;
    Camera() {
        world.build([&] {
            auto& o = world.createObject("Main Camera");
            o.transform().setPosition({1, 2, -10});
            cc = &o.addComponent<CameraControl>();
        });
        world.frame(0.02f);
    }
    engine::Vec3 pos() const { return cc->transform().position(); }
};

TEST(CameraControl, ShakeJittersAroundTheRestPositionThenReturns) {
    Camera c;
    c.cc->ShakeCamera(0.1f);
    int steps = 0;
    while (c.cc->CameraShaking && steps < 100) {
        c.world.frame(0.02f);
        ++steps;
        // The step that ends the shake has already restored the camera, so the jitter bound below
        // no longer applies to it.
        if (!c.cc->CameraShaking) break;
        const engine::Vec3 off = c.pos() - engine::Vec3{1, 2, -15};
        EXPECT_LE(off.length(), 0.3f + 1e-4f);
    }
    EXPECT_EQ(steps, 6);  // five shaking steps, then the one that puts it back
    EXPECT_EQ(c.pos(), (engine::Vec3{1, 2, -10}));
    EXPECT_EQ(c.cc->shakes, 0.0f);
}

TEST(CameraControl, ZeroOrNegativeShakeEndsInOneStep) {
    for (float strength : {0.0f, -1.0f}) {
        Camera c;
        c.cc->ShakeCamera(strength);
        EXPECT_TRUE(c.cc->CameraShaking);
        c.world.frame(0.02f);
        EXPECT_FALSE(c.cc->CameraShaking);
        EXPECT_EQ(c.pos(), (engine::Vec3{1, 2, -10}));
    }
}

TEST(CameraControl, OverlappingShakesRestWhereTheFirstBegan) {
    Camera c;
    c.cc->ShakeCamera(0.1f);
    c.world.frame(0.02f);
    ASSERT_NE(c.pos(), (engine::Vec3{1, 2, -10}));
    c.cc->ShakeCamera(0.05f);  // a bomb during the boss alarm
    // The second shake starts from a displaced camera; recording that place as home would leave
    // the camera off its mark afterwards.
    EXPECT_EQ(c.cc->originalPos, (engine::Vec3{1, 2, -10}));
    c.world.frame(0.02f);
    c.cc->ShakeCamera(0.05f);
    for (int i = 0; i < 10; ++i) c.world.frame(0.02f);
    EXPECT_FALSE(c.cc->CameraShaking);
    EXPECT_EQ(c.pos(), (engine::Vec3{1, 2, -10}));
    c.cc->transform().setPosition({3, 0, -10});  // a shake after the rest takes the new place
    c.cc->ShakeCamera(0.02f);
    // A strength of 0.02 lasts one jittering step, and the second frame restores.
    c.world.frame(0.02f);
    c.world.frame(0.02f);
    EXPECT_EQ(c.pos(), (engine::Vec3{3, 0, -10}));
}

TEST(CameraControl, NothingElseMovesTheCameraBetweenShakes) {
    Camera c;
    c.cc->transform().setPosition({5, 5, 5});
    c.world.frame(0.02f);
    EXPECT_EQ(c.pos(), (engine::Vec3{1, 2, -10}));
}

}  // namespace
