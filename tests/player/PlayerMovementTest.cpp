// The ship's drag movement, its play-area limits and what every activation resets.

#include <gtest/gtest.h>

#include "player/CombatFixture.h"

using namespace combat_test;
using engine::Vec3;

namespace {
// One frame at 60 per second; the activation test counts frames against its three-second limit
// with this step.
constexpr float kDt = 1.0f / 60.0f;
}

TEST(PlayerBoundary, ClampsTheCentreAtEachEdge) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip();  // collider 1 × 0.8: half extents 0.5 × 0.4
    // The expected limits below are built from these half extents, so a wrong size stops the test
    // here instead of failing every row.
    ASSERT_FLOAT_EQ(ship.chrSize.x, 0.5f);
    ASSERT_FLOAT_EQ(ship.chrSize.y, 0.4f);
    struct Case {
        const char* name;
        float x, y;
        Vec3 expected;
    };
    // The play area reaches from -8 to 8 and from -3.5 to 3.5. The limits are uneven: x runs from
    // -7.5 to 7.4, y from -3.8 to 3.8. The corner row shows that both axes are clamped
    // independently.
    const Case cases[] = {
        {"inside", 1.0f, -1.0f, {1.0f, -1.0f, 0}},
        {"right edge stops 0.1 short", 20.0f, 0.0f, {8.0f - 0.5f - 0.1f, 0, 0}},
        {"left edge reaches the corner", -20.0f, 0.0f, {-8.0f + 0.5f, 0, 0}},
        {"top passes the corner by 0.7", 0.0f, 20.0f, {0, 3.5f - 0.4f + 0.7f, 0}},
        {"bottom passes the corner by 0.7", 0.0f, -20.0f, {0, -3.5f + 0.4f - 0.7f, 0}},
        {"corner", 30.0f, -30.0f, {7.4f, -3.8f, 0}},
    };
    for (const Case& c : cases) {
        const Vec3 got = ship.CheckPlayerBoundary(c.x, c.y);
        EXPECT_NEAR(got.x, c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.expected.y, 1e-5f) << c.name;
        EXPECT_EQ(got.z, 0.0f) << c.name;
    }
}

TEST(PlayerMove, FollowsTheFingersDisplacementAndResetsZ) {
    CombatWorld w;
    // Starts at z 3 so that the reset to 0 by the first real move can be seen.
    PlayerScript& ship = w.makeShip({-5, 0, 3});
    w.world.input().fingerDown(1, {600, 360});
    w.world.frame(kDt);
    EXPECT_EQ(ship.transform().position(), (Vec3{-5, 0, 3})) << "a touch that begins does not move the ship";

    w.world.input().fingerMove(1, {700, 300});
    w.world.frame(kDt);
    // The expected travel goes through the ship's own screen-to-world conversion, so the test
    // holds whatever the camera's scale is.
    const Vec3 expected = ship.GetInputPosition({700, 300, 0}) - ship.GetInputPosition({600, 360, 0});
    EXPECT_NEAR(ship.moveDir.x, expected.x, 1e-4f);
    EXPECT_NEAR(ship.moveDir.y, expected.y, 1e-4f);
    const Vec3 p = ship.transform().position();
    EXPECT_NEAR(p.x, -5 + expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_EQ(p.z, 0.0f);

    // Lifting and touching elsewhere anchors a new drag: no jump.
    w.world.input().fingerUp(1);
    // The lift gets a frame of its own, so the ship sees the drag end before another finger lands.
    w.world.frame(kDt);
    w.world.input().fingerDown(2, {100, 100});
    w.world.frame(kDt);
    EXPECT_EQ(ship.transform().position(), p);
}

// Two thumbs: the one that began the drag steers; when it lifts, the one resting elsewhere
// takes over from where it is, so the ship never jumps by the gap between them.
TEST(PlayerMove, TheFingerThatBeganTheDragSteersUntilItLifts) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip({-5, 0, 0});
    engine::Input& in = w.world.input();
    in.fingerDown(1, {600, 360});
    w.world.frame(kDt);
    // The second finger lands while the first is still held, so it must not take over the drag.
    in.fingerDown(2, {200, 200});
    w.world.frame(kDt);
    in.fingerMove(1, {650, 330});
    in.fingerMove(2, {220, 190});  // the resting thumb twitches: it does not steer
    w.world.frame(kDt);
    // Only finger 1's travel counts, 50 across and -30 down the screen axes; finger 2's move in
    // the same frame must not be added.
    const Vec3 firstDrag = ship.GetInputPosition({650, 330, 0}) - ship.GetInputPosition({600, 360, 0});
    const Vec3 afterFirst = ship.transform().position();
    EXPECT_NEAR(afterFirst.x, -5 + firstDrag.x, 1e-4f);
    EXPECT_NEAR(afterFirst.y, firstDrag.y, 1e-4f);

    in.fingerUp(1);
    w.world.frame(kDt);
    // A second frame checks the handover as well: finger 2 is now the only one down, and adopting
    // it must not move the ship.
    w.world.frame(kDt);
    EXPECT_EQ(ship.transform().position(), afterFirst) << "the lift moves nothing";

    in.fingerMove(2, {260, 230});
    w.world.frame(kDt);
    // Measured from (220, 190), where finger 2 rested at the handover, not from (200, 200) where
    // it first landed. The ship should follow 40 by 40 pixels.
    const Vec3 secondDrag = ship.GetInputPosition({260, 230, 0}) - ship.GetInputPosition({220, 190, 0});
    const Vec3 p = ship.transform().position();
    EXPECT_NEAR(p.x, afterFirst.x + secondDrag.x, 1e-4f) << "only the second thumb's own travel";
    EXPECT_NEAR(p.y, afterFirst.y + secondDrag.y, 1e-4f);
}

TEST(PlayerMove, StillTouchSecondFingerAndFlyOutDoNotMove) {
    struct Case {
        const char* name;
        bool stageFinish;
        bool secondFingerMoves;  // else the first finger stays still
        bool movedBefore;  // the first finger moved once before it held still
    };
    const Case cases[] = {
        {"still touch", false, false, false},
        {"still after a move", false, false, true},
        {"second finger", false, true, false},
        {"flying out", true, false, false},
    };
    for (const Case& c : cases) {
        CombatWorld w;
        PlayerScript& ship = w.makeShip({-5, 0, 0});
        w.world.input().fingerDown(1, {600, 360});
        w.world.frame(kDt);
        if (c.movedBefore) {
            w.world.input().fingerMove(1, {650, 330});
            w.world.frame(kDt);
            // Makes sure there was a displacement to clear; otherwise the zero checks below would
            // prove nothing for this row.
            ASSERT_NE(ship.moveDir, (Vec3{})) << c.name;
        }
        // Read after the optional first move, so that row is compared with where the drag left the
        // ship.
        const Vec3 start = ship.transform().position();
        if (c.secondFingerMoves) {
            w.world.input().fingerDown(2, {200, 200});
            // Lets the touch begin in one frame and move in the next, so the ship sees a real
            // movement of the second finger.
            w.world.frame(kDt);
            w.world.input().fingerMove(2, {400, 100});
        }
        ship.isStageFinish = c.stageFinish;
        // The steering finger moves a long way here, so only the finished stage can be what holds
        // the ship still.
        if (c.stageFinish) w.world.input().fingerMove(1, {900, 100});
        // Several frames, because a displacement left over from the last move would go on pushing
        // the ship.
        for (int i = 0; i < 3; ++i) {
            w.world.frame(kDt);
            EXPECT_EQ(ship.moveDir, (Vec3{})) << c.name;
        }
        EXPECT_EQ(ship.transform().position(), start) << c.name;
    }
}

TEST(PlayerActivation, ResetsBombsHullAndInvulnerabilityEveryTime) {
    CombatWorld w;
    PlayerScript& ship = w.makeShip();
    // The first pass checks the values set on creation, the second those restored by switching the
    // object off and on.
    for (int life = 0; life < 2; ++life) {
        EXPECT_EQ(ship.boomCount, 3);
        EXPECT_EQ(ship.protectCount, 20);
        EXPECT_FLOAT_EQ(ship.healthBarFill->fillAmount, 1.0f);
        EXPECT_TRUE(ship.isRespawnTime);
        EXPECT_FLOAT_EQ(ship.spriteRanderer->color.a, 0.5f);
        // 179 frames last about 2.98 s and the two below bring it to about 3.02 s, leaving a frame
        // of room on either side of the limit for rounding.
        w.run(179, kDt);
        EXPECT_TRUE(ship.isRespawnTime) << "still inside the three seconds";
        w.run(2, kDt);
        EXPECT_FALSE(ship.isRespawnTime);
        EXPECT_FLOAT_EQ(ship.spriteRanderer->color.a, 1.0f);

        // Spoils the stock and the hull, so the next pass finds 3 and 20 only if activation really
        // sets them again.
        ship.boomCount = 0;
        ship.protectCount = 4;
        ship.gameObject().setActive(false);
        ship.gameObject().setActive(true);
    }
    // The ship has been activated three times by now, so a count of one shows that reactivation
    // doesn't log the corners again.
    EXPECT_EQ(w.loggedCount("(-8.0, -3.5, 0.0)"), 1) << "the corners are logged once, on creation";
    EXPECT_EQ(w.loggedCount("(8.0, 3.5, 0.0)"), 1);
}
