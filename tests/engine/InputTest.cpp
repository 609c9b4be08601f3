// Touch phases from event sequences, and the input script's format.

#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/InputScript.h"

using namespace engine;

// Feeds finger and button events to Input, and script text to InputScript::parse, and compares the
// results with small tables. Events sent between frames become visible at the next beginFrame,
// which gives each finger a single phase for that frame. The rows of the first test share one
// Input, so each depends on the state the rows before it left behind.
TEST(Input, PhasesFollowTheEventSequence) {
    Input in;
    struct Step {
        const char* events;  // d = down, m = move, u = up, c = cancel, . = nothing
        int count;
        TouchPhase phase;
    };
    // Where the count is 0 the phase is only a filler and is not checked. "du" within one frame
    // shows Began, and Ended follows on the next frame without new events, so a quick tap is not
    // lost. In "um" the finger is already up when the move arrives, so the move changes nothing.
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
        // Labels a failure with the row's index, counted from zero.
        SCOPED_TRACE(frame++);
        for (const char* e = s.events; *e; ++e) {
            if (*e == 'd') in.fingerDown(0, {10, 20});
            if (*e == 'm') in.fingerMove(0, {30, 40});
            if (*e == 'u') in.fingerUp(0);
            if (*e == 'c') in.fingerCancel(0);
        }
        in.beginFrame();
        // Stops the test on a wrong count, since touch(0) is read next and later rows build on
        // this state.
        ASSERT_EQ(in.touchCount(), s.count);
        if (s.count) {
            EXPECT_EQ(in.touch(0).phase, s.phase);
        }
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
    in.beginFrame();
    EXPECT_FALSE(in.buttonDown("Cancel"));
}

TEST(InputScript, ParsesEveryEventKind) {
    std::string error;
    const auto s = InputScript::parse(
        "# a drag\n0.5 touch-down 100 200\n0.6 touch-move 150.5 210 # trailing\n\n0.7 touch-up\n"
        "1 back\n1.5 press ButtonOK\n2 ad earn\n0.1 quit\n",
        "drag.txt", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->events.size(), 7u);
    EXPECT_EQ(s->events[0].kind, ScriptEvent::Kind::Quit) << "ordered by time";
    // quit at 0.1 is written last but sorts first, so the other events move up by one: the
    // touch-down, first in the text, is at index 1.
    EXPECT_EQ(s->events[1].position, (Vec2{100, 200}));
    EXPECT_EQ(s->events[2].position, (Vec2{150.5f, 210}));
    EXPECT_EQ(s->events[5].arg, "ButtonOK");
    EXPECT_EQ(s->events[6].arg, "earn");
}

TEST(InputScript, MalformedLinesNameTheFileAndLine) {
    // Each row breaks one rule, such as a missing or extra argument, a negative time, an unknown
    // word or a number that is not finite. Lines are counted from 1 with blank ones included, so
    // the text after two newlines is reported at 3. 2.6e110 fits a double but is far above the
    // float limit of about 3.4e38.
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
        // rfind with position 0 matches only at the very start, so the message must begin with the
        // file and line.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error;
    }
}
