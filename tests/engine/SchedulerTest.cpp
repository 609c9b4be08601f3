// The scheduler on its own: due order, calls added while running, cancelling, forgetting a
// behaviour, routines that stop themselves. A world lends it the clock, trace and log, and the
// behaviours; the scheduler under test is a second one, run by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scheduler.h"
#include "engine/World.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Records each step in the fixture's list. Both pointers must be set before a call or routine
// runs, since neither is checked.
struct Marks : Behaviour {
    std::vector<std::string>* seen = nullptr;
    Scheduler* scheduler = nullptr;
    RoutineHandle own;
    void A() { seen->push_back("A"); }
    void B() { seen->push_back("B"); }
    void Chain() {
        seen->push_back("Chain");
        scheduler->schedule(
            *this, [](Behaviour& b) { static_cast<Marks&>(b).A(); }, "A", 0.0f);
    }
    Routine StopsItself() {
        // This wait comes first because start() runs the body up to it before returning the
        // handle; only then can the test fill in `own`, which the stop below needs.
        co_await NextFrame{};
        seen->push_back("before");
        scheduler->stop(own);
        co_await NextFrame{};
        seen->push_back("after");  // never: the stop takes effect at the wait
    }
    Routine Ticks() {
        for (;;) {
            // Recorded before the wait, so the first tick appears inside start() itself. The loop
            // has no end of its own.
            seen->push_back("tick");
            co_await WaitForSeconds{0.1f};
        }
    }
};

// Wraps a Marks method as a plain function taking a Behaviour&. The cast is unchecked, so it may
// only be scheduled on a Marks.
template <void (Marks::*M)()>
void call(Behaviour& b) {
    (static_cast<Marks&>(b).*M)();
}

struct SchedulerFixture : ::testing::Test {
    World world;
    Scheduler scheduler{world.time(), world.trace(), world.log()};
    std::vector<std::string> seen;
    // Members are initialised in the order declared, and make() uses the world, the scheduler and
    // the list, so this must stay below them.
    Marks& marks = make();
    Marks& make() {
        Marks& m = world.createObject("m").addComponent<Marks>();
        m.seen = &seen;
        m.scheduler = &scheduler;
        return m;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The world's frame goes first to move the shared clock on; the calls and routines
            // below are then judged against the new time.
            world.frame(kDt);
            scheduler.runDueCalls();
            scheduler.runRoutines();
        }
    }
};

}  // namespace

TEST_F(SchedulerFixture, CallsRunInDueOrderAndTiesInTheOrderScheduled) {
    scheduler.schedule(marks, call<&Marks::B>, "B", 0.05f);
    scheduler.schedule(marks, call<&Marks::A>, "A", 0.01f);
    scheduler.schedule(marks, call<&Marks::B>, "B", 0.01f);
    scheduler.schedule(marks, call<&Marks::A>, "A", -3.0f);  // a negative delay is no delay
    EXPECT_EQ(scheduler.callCount(), 4u);
    frames(1);
    // One frame is about 0.0167 s, so the delays of 0 and 0.01 are due and 0.05 is not. The
    // negative delay, scheduled last, runs first.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A", "B"}));
    // Four frames in all make about 0.067 s, clearly past 0.05; three would land right on the
    // edge.
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "A", "B", "B"}));
    EXPECT_EQ(scheduler.callCount(), 0u);
}

TEST_F(SchedulerFixture, ACallScheduledWhileCallsRunWaitsForTheNextRun) {
    scheduler.schedule(marks, call<&Marks::Chain>, "Chain", 0.0f);
    frames(1);
    // The call to A had no delay and was due at once, yet it is held back, so a call that
    // reschedules itself can't keep one run going forever.
    EXPECT_EQ(seen, (std::vector<std::string>{"Chain"}));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"Chain", "A"}));
}

TEST_F(SchedulerFixture, CancelByNameKeepsTheOthersAndForgetEndsEverything) {
    scheduler.schedule(marks, call<&Marks::A>, "A", 0.0f);
    scheduler.schedule(marks, call<&Marks::B>, "B", 0.0f);
    scheduler.cancel(marks, "A");
    EXPECT_FALSE(scheduler.pending(marks, "A"));
    EXPECT_TRUE(scheduler.pending(marks, "B"));
    scheduler.start(marks, marks.Ticks(), "Ticks");
    EXPECT_EQ(seen, (std::vector<std::string>{"tick"})) << "a routine runs at once to its first wait";
    scheduler.forget(marks);
    EXPECT_FALSE(scheduler.pending(marks, "B"));
    // Half a second, five times the routine's wait, so one still alive would have ticked again.
    frames(30);
    EXPECT_EQ(seen, (std::vector<std::string>{"tick"}));
    EXPECT_EQ(scheduler.routineCount(), 0u) << "the ended routine's slot is gone";
}

TEST_F(SchedulerFixture, ARoutineThatStopsItselfEndsAtItsWait) {
    marks.own = scheduler.start(marks, marks.StopsItself(), "StopsItself");
    EXPECT_TRUE(marks.own);
    // More frames than the routine has waits, so "after" would show if the stop had failed.
    frames(3);
    EXPECT_EQ(seen, (std::vector<std::string>{"before"}));
    scheduler.stop(marks.own);  // stale now: nothing happens
    // A default handle names no routine, and stopping it must be harmless too.
    scheduler.stop({});
    EXPECT_EQ(scheduler.routineCount(), 0u);
}

TEST_F(SchedulerFixture, NothingStartsOnAnInactiveOrFreedBehaviour) {
    std::vector<std::string> lines;
    world.log().setQuiet(true);
    // The listener still receives lines while the log is quiet, which lets the test read the
    // message.
    world.log().setListener([&](std::string_view l) { lines.emplace_back(l); });
    marks.gameObject().setActive(false);
    EXPECT_FALSE(scheduler.start(marks, marks.Ticks(), "Ticks"));
    EXPECT_EQ(lines, (std::vector<std::string>{"Routine Ticks can't start: m is inactive"}));
    EXPECT_FALSE(scheduler.start(marks, Routine{}, "Empty")) << "an empty routine starts nothing";
    // Ticks() was called above and yet left no tick: making the routine doesn't run its body, only
    // a successful start does.
    EXPECT_TRUE(seen.empty());
}
