// The world's own trace events carry the fields replays and tools read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "tests/support/TraceReader.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// Starts at 0.02 s with frames of 0.02 s. Ping is due at 0.07 and so runs in the frame at 0.08,
// while the two waits of Twice end at 0.04 and 0.06.
struct Blinker : Behaviour {
    void start() override {
        invoke<&Blinker::Ping>("Ping", 0.05f);
        startRoutine(Twice(), "Twice");
        forever = startRoutine(Forever(), "Forever");
    }
    void Ping() {}
    Routine Twice() {
        co_await WaitForSeconds{0.02f};
        co_await WaitForSeconds{0.02f};
    }
    Routine Forever() {
        // Waiting for the next frame hands control back each time; the loop has no end of its own
        // and runs until it is stopped through the handle.
        for (;;) co_await NextFrame{};
    }
    RoutineHandle forever;
};

// Drops one kind of event and strips the wall-clock part, which differs from run to run and would
// defeat an exact comparison.
std::vector<std::string> linesWithout(const std::filesystem::path& file, const std::string& ev) {
    std::vector<std::string> out;
    for (const std::string& line : tracetest::lines(file))
        if (!tracetest::is(line, ev)) out.push_back(tracetest::withoutWallClock(line));
    return out;
}

}  // namespace

TEST(TraceEvents, SceneCallRoutineTimescaleAndActiveCarryTheirFields) {
    const testsupport::ScratchDir dir("starlance-trace-events");
    const auto file = dir.path() / "trace.jsonl";
    {
        // The scope destroys the World before the trace file is read.
        World w;
        ASSERT_TRUE(w.trace().open(file.string()));
        w.trace().setObjectEvents(true);
        w.registerScene("S", [](World& world) { world.createObject("Blinker").addComponent<Blinker>(); });
        w.loadSceneNow("S");
        const float dt = 1.0f / 50.0f;
        w.frame(dt);  // start: the call is scheduled, both routines run to their first wait
        w.frame(dt);
        w.frame(dt);
        w.frame(dt);  // 0.08 s: the call has run, Twice has ended
        Blinker& b = *w.find("Blinker")->getComponent<Blinker>();
        // These three calls happen between frames, so their lines carry the last frame's number 3
        // and time 0.08, in the order of the calls.
        b.stopRoutine(b.forever);
        w.setTimeScale(0.5f);
        b.gameObject().setActive(false);
    }
    const std::vector<std::string> want = {
        R"({"f":0,"t":0.000000,"ev":"scene","name":"S"})",
        R"({"f":0,"t":0.000000,"ev":"active","obj":"Blinker","on":true})",
        R"({"f":0,"t":0.020000,"ev":"routine","obj":"Blinker","op":"Twice","state":"start"})",
        R"({"f":0,"t":0.020000,"ev":"routine","obj":"Blinker","op":"Forever","state":"start"})",
        R"({"f":2,"t":0.060000,"ev":"routine","obj":"Blinker","op":"Twice","state":"end"})",
        R"({"f":3,"t":0.080000,"ev":"call","obj":"Blinker","op":"Ping"})",
        R"({"f":3,"t":0.080000,"ev":"routine","obj":"Blinker","op":"Forever","state":"stop"})",
        R"({"f":3,"t":0.080000,"ev":"timescale","value":0.5})",
        R"({"f":3,"t":0.080000,"ev":"active","obj":"Blinker","on":false})",
    };
    // Whole lines are compared in order, so an extra event, a renamed field or a different number
    // format fails the test.
    EXPECT_EQ(linesWithout(file, "prefs"), want);
}
