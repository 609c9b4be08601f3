// Touch phases from event sequences, and the input script's format.

#include <gtest/gtest.h>

#include <vector>

#include "engine/Input.h"
#include "engine/InputScript.h"

using namespace engine;

TEST(Input, PhasesFollowTheEventSequence) {
    Input in;
    // One step is what happens before a single `beginFrame`, then what that frame must show. With
    // a count of 0 there is no touch to ask, so the phase in such a row is a filler that is not
    // compared.
    struct Step {
        const char* events;  // d = down, m = move, u = up, c = cancel, . = nothing
        int count;
        TouchPhase phase;
    };
    // All rows drive the same `Input`, so a row depends on the ones before it and cannot be moved
    // alone. For "du" the finger is already up when the frame begins, yet that frame reports
    // Began, the next Ended, and the one after has no touch.
    const Step steps[] = {
        {"d", 1, TouchPhase::Began},
        {".", 1, TouchPhase::Stationary},
        {"m", 1, TouchPhase::Moved},
        {".", 1, TouchPhase::Stationary},
        {"u", 1, TouchPhase::Ended},
        {".", 0, TouchPhase::Began},
        {"du", 1, TouchPhase::Began},
        {".", 1, TouchPhase::Ended},
        {".", 0, TouchPhase::Began},
        {"d", 1, TouchPhase::Began},
        {"c", 1, TouchPhase::Canceled},
        {".", 0, TouchPhase::Began},
        // A quick second tap between two frames: the first is seen to its end, then the second.
        {"dud", 1, TouchPhase::Began},
        {".", 1, TouchPhase::Ended},
        {".", 1, TouchPhase::Began},
        {"um", 1, TouchPhase::Ended},
        {"d", 1, TouchPhase::Began},
        {"m", 1, TouchPhase::Moved},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(frame++);
        // In the "dud" rows, three events in one gap spread over later frames: Began and Ended for
        // the first tap, then Began for the second. The following "um" lifts that second finger,
        // and the move after the lift changes nothing, so the frame reports Ended.
        for (const char* e = s.events; *e; ++e) {
            if (*e == 'd') in.fingerDown(0, {10, 20});
            if (*e == 'm') in.fingerMove(0, {30, 40});
            if (*e == 'u') in.fingerUp(0);
            if (*e == 'c') in.fingerCancel(0);
        }
        in.beginFrame();
        ASSERT_EQ(in.touchCount(), s.count);
        if (s.count) {
            EXPECT_EQ(in.touch(0).phase, s.phase);
        }
    }
}

// A drag's first frame is where the finger went down, however many of its moves came before
// that frame: steering counts from there, so none of the drag is lost.
TEST(Input, DragStartedBetweenFramesBeginsWhereTheFingerWentDown) {
    // Only y is compared, because the events below keep x at 50 throughout.
    struct Seen {
        TouchPhase phase;
        float y;
    };
    struct Case {
        const char* events;  // before the first frame: d = down at y 0, m = a move 10 px down, u = up
        std::vector<Seen> frames;
    };
    // Moves made in one gap merge into a single Moved frame at the last position: "dmmm" passes y
    // 10, 20 and 30, but the frames see 0, then 30, then 30 at rest. In "dum" the move comes after
    // the lift and is dropped, so the touch ends at 0 although the loop has raised `y` to 10.
    const Case cases[] = {
        {"dm", {{TouchPhase::Began, 0}, {TouchPhase::Moved, 10}, {TouchPhase::Stationary, 10}}},
        {"dmmm", {{TouchPhase::Began, 0}, {TouchPhase::Moved, 30}, {TouchPhase::Stationary, 30}}},
        {"dmmu", {{TouchPhase::Began, 0}, {TouchPhase::Moved, 20}, {TouchPhase::Ended, 20}}},
        {"dum", {{TouchPhase::Began, 0}, {TouchPhase::Ended, 0}}},
    };
    // And its last moves are seen before it ends, when it moves and lifts between two frames.
    const Case lifted[] = {
        {"m", {{TouchPhase::Moved, 10}, {TouchPhase::Stationary, 10}}},
        {"mu", {{TouchPhase::Moved, 10}, {TouchPhase::Ended, 10}}},
        {"mmu", {{TouchPhase::Moved, 20}, {TouchPhase::Ended, 20}}},
        {"u", {{TouchPhase::Ended, 0}}},
    };
    // The finger as each of the next frames sees it.
    auto expectFrames = [](Input& in, const std::vector<Seen>& frames) {
        // No events are fed between these frames, so whatever they show beyond the first was
        // queued in the one gap before them.
        for (std::size_t f = 0; f < frames.size(); ++f) {
            SCOPED_TRACE(f);
            in.beginFrame();
            // A failed assertion returns from this lambda only, so the remaining cases still run.
            ASSERT_EQ(in.touchCount(), 1);
            EXPECT_EQ(in.touch(0).phase, frames[f].phase);
            EXPECT_EQ(in.touch(0).position.y, frames[f].y);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.events);
        Input in;
        float y = 0;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'd') in.fingerDown(3, {50, y});
            if (*e == 'm') in.fingerMove(3, {50, y += 10});
            if (*e == 'u') in.fingerUp(3);
        }
        expectFrames(in, c.frames);
    }
    for (const Case& c : lifted) {
        SCOPED_TRACE(c.events);
        Input in;
        in.fingerDown(3, {50, 0});
        // This frame uses up Began, so the events below act on a finger that is already held at y
        // 0.
        in.beginFrame();
        float y = 0;
        for (const char* e = c.events; *e; ++e) {
            if (*e == 'm') in.fingerMove(3, {50, y += 10});
            if (*e == 'u') in.fingerUp(3);
        }
        expectFrames(in, c.frames);
    }
}

TEST(Input, SecondFingerAndButtonsLastOneFrame) {
    Input in;
    in.fingerDown(0, {1, 1});
    in.fingerDown(1, {2, 2});
    in.pressButton("Cancel");
    in.beginFrame();
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).fingerId, 0);
    EXPECT_TRUE(in.buttonDown("Cancel"));
    // Nothing is pressed between the two frames, so the button must lapse by itself without a
    // release event.
    in.beginFrame();
    EXPECT_FALSE(in.buttonDown("Cancel"));
}

TEST(InputScript, ParsesEveryEventKind) {
    std::string error;
    const auto s = InputScript::parse(
        "# a drag\n0.5 touch-down 100 200\n0.6 touch-move 150.5 210 # trailing\n\n0.7 touch-up\n"
        "1 back\n1.5 press ButtonOK\n2 ad earn\n0.1 quit\n3 background\n4 foreground\n",
        "drag.txt", error);
    ASSERT_TRUE(s) << error;
    // Nine event lines give ten events, since `background` yields a finger cancel as well as its
    // button. The comment, the trailing comment and the blank line add none.
    ASSERT_EQ(s->events.size(), 10u);
    // `quit` stands seventh in the text but has the earliest time, 0.1. It therefore comes first,
    // and the table below is compared from index 1 on.
    EXPECT_TRUE(s->events[0].quit) << "ordered by time";
    using K = InputEvent::Kind;
    const struct {
        K kind;
        Vec2 position;
        const char* name;
    } expected[] = {{K::FingerDown, {100, 200}, ""},
                    {K::FingerMove, {150.5f, 210}, ""},
                    {K::FingerUp, {}, ""},
                    {K::Button, {}, "Cancel"},
                    {K::Operation, {}, "ButtonOK"},
                    {K::AdOutcome, {}, "earn"},
                    // Leaving the screen takes the finger away first, as a window does.
                    {K::FingerCancel, {}, ""},
                    {K::Button, {}, "Background"},
                    {K::Button, {}, "Foreground"}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ScriptEvent& e = s->events[i + 1];
        EXPECT_FALSE(e.quit) << i;
        EXPECT_EQ(e.event.kind, expected[i].kind) << i;
        EXPECT_EQ(e.event.finger, 0) << "scripts steer the first finger";
        EXPECT_EQ(e.event.position, expected[i].position) << i;
        EXPECT_EQ(e.event.name, expected[i].name) << i;
    }
}

TEST(InputScript, MalformedLinesNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"0 touch-down 1\n", "s.txt:1:"},
        {"\n\nsoon touch-up\n", "s.txt:3:"},
        {"-1 back\n", "s.txt:1:"},
        {"0 jump\n", "s.txt:1:"},
        {"0 ad maybe\n", "s.txt:1:"},
        {"0 touch-up now\n", "s.txt:1:"},
        {"0 background 1\n", "s.txt:1:"},
        {"0 touch-down x 3\n", "s.txt:1:"},
        {"0 press\n", "s.txt:1:"},
        {"0 touch-down 1 2\n1 touch-move 420 2.6e110\n", "s.txt:2:"},  // finite, but not as a float
        {"0 touch-down -1e39 2\n", "s.txt:1:"},
        {"1\n", "s.txt:1:"},
        {"0 touch-down nan 3\n", "s.txt:1:"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "s.txt", error)) << c.text;
        // `rfind` with position 0 can match only at the start, so this checks that the message
        // begins with file and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}

TEST(Input, KeysAndPadHoldUntilReleasedAndPressForOneFrame) {
    Input in;
    struct Step {
        void (*events)(Input&);
        bool spaceHeld, spacePressed, aHeld, cancel;
        float x;
    };
    // The rows share one `Input`, so held state carries over: the axis pushed to 3.0 is read as 1
    // and stays there for two more rows, until `releaseKeysAndPad` brings it back to 0. In the tap
    // row Space ends up released, yet the press inside the gap is still reported for that frame.
    const Step steps[] = {
        {[](Input& i) { i.keyDown("Space"); }, true, true, false, false, 0},
        {[](Input&) {}, true, false, false, false, 0},
        // A tap between two frames still counts once as pressed.
        {[](Input& i) { i.keyUp("Space"), i.keyDown("Space"), i.keyUp("Space"); }, false, true, false, false, 0},
        {[](Input& i) { i.padButton("a", true), i.padAxis("leftx", 3.0f); }, false, false, true, false, 1},
        {[](Input& i) { i.keyDown("Escape"); }, false, false, true, true, 1},
        {[](Input& i) { i.padButton("b", true); }, false, false, true, true, 1},
        {[](Input& i) { i.releaseKeysAndPad(); }, false, false, false, false, 0},
    };
    int frame = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(frame++);
        s.events(in);
        in.beginFrame();
        EXPECT_EQ(in.keyHeld("Space"), s.spaceHeld);
        EXPECT_EQ(in.keyPressed("Space"), s.spacePressed);
        EXPECT_EQ(in.padHeld("a"), s.aHeld);
        EXPECT_EQ(in.buttonDown("Cancel"), s.cancel) << "Escape and a pad's B are the back key";
        EXPECT_EQ(in.axis("leftx"), s.x) << "an axis is held to -1..1";
    }
    // Escape and the pad's B were put down without a release of their own, so this shows that the
    // common release reached them too.
    EXPECT_FALSE(in.keyHeld("Escape"));
    EXPECT_FALSE(in.padHeld("b"));
}

TEST(InputScript, KeyAndPadLinesTakeSdlNames) {
    std::string error;
    // Names are matched without regard to the case used here and stored in one spelling: "space"
    // becomes "Space" and "A" becomes "a". A key name may contain a space, as "Left Shift" does.
    const auto s = InputScript::parse(
        "0 key-down space\n0.1 key-up Left Shift\n0.2 pad-button A down\n0.3 pad-button dpup up\n"
        "0.4 pad-axis lefty -0.5\n",
        "pad.txt", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events.size(), 5u);
    using K = InputEvent::Kind;
    EXPECT_EQ(s->events[0].event.kind, K::KeyDown);
    EXPECT_EQ(s->events[0].event.name, "Space") << "SDL's own spelling";
    EXPECT_EQ(s->events[1].event.kind, K::KeyUp);
    EXPECT_EQ(s->events[1].event.name, "Left Shift");
    EXPECT_EQ(s->events[2].event.name, "a");
    EXPECT_EQ(s->events[2].event.kind, K::PadDown);
    EXPECT_EQ(s->events[3].event.kind, K::PadUp);
    EXPECT_EQ(s->events[4].event.kind, K::PadAxis);
    EXPECT_EQ(s->events[4].event.name, "lefty");
    EXPECT_EQ(s->events[4].event.position.x, -0.5f);

    // A script's axis value outside -1..1 is an error, unlike a live `padAxis` value, which is
    // brought into the range. A name with nothing after it, an unknown state word and a NaN are
    // refused as well.
    for (const char* bad : {"0 key-down\n", "0 key-down Nokey\n", "0 pad-button a\n", "0 pad-button a sideways\n",
                            "0 pad-button z down\n", "0 pad-axis leftx 1.5\n", "0 pad-axis rightx 0\n",
                            "0 pad-axis lefty\n", "0 pad-axis lefty nan\n"}) {
        EXPECT_FALSE(InputScript::parse(bad, "s.txt", error)) << bad;
        EXPECT_EQ(error.rfind("s.txt:1:", 0), 0u) << error;
    }
}
