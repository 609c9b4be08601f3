// Same seed, same input: the same trace, frame for frame (once real time is removed).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/World.h"
#include "tests/support/TraceReader.h"
#include "support/ScratchDir.h"

using namespace engine;

namespace {

// Checks that a world's trace is decided by its seed and its steps, and that Trace writes events
// as proper JSON lines. Each Wanderer keeps rescheduling Hop with a random delay, moves at random
// and sometimes logs, so all of them draw from the one world generator and a change in call order
// would alter what follows. runTrace plays such a world and returns its trace as text for
// comparison.
struct Wanderer : Behaviour {
    void start() override { invoke<&Wanderer::Hop>("Hop", world().random().range(0.1f, 0.5f)); }
    void Hop() {
        transform().setPosition(world().random().insideUnitSphere());
        if (world().random().range(0, 3) == 0) world().log("hop");
        invoke<&Wanderer::Hop>("Hop", world().random().range(0.1f, 0.5f));
    }
};

std::string runTrace(std::uint64_t seed, const std::filesystem::path& file) {
    {
        // The inner block destroys the world, and the trace with it, before the file is read back.
        World w(World::Options{seed, "", "", true});
        EXPECT_TRUE(w.trace().open(file.string()));
        w.registerScene("S", [](World& world) {
            for (int i = 0; i < 20; ++i) world.createObject(fmt::format("w{}", i)).addComponent<Wanderer>();
        });
        w.loadSceneNow("S");
        // 600 frames of 1/60 s are 10 s of play, many hops at delays of 0.1 to 0.5 s.
        for (int f = 0; f < 600; ++f) w.frame(1.0f / 60.0f);
    }
    return tracetest::replayText(file);
}

}  // namespace

TEST(Determinism, SameSeedGivesTheSameTrace) {
    const testsupport::ScratchDir dir("starlance-det");
    const std::string a = runTrace(5, dir.path() / "a.jsonl");
    const std::string b = runTrace(5, dir.path() / "b.jsonl");
    const std::string c = runTrace(6, dir.path() / "c.jsonl");
    // Two empty traces would be equal as well, so a minimum size is required first.
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Trace, EscapesStringsAndStampsTheClock) {
    const testsupport::ScratchDir dir("starlance-trace");
    const auto file = dir.path() / "trace.jsonl";
    {
        Trace t;
        ASSERT_TRUE(t.open(file.string()));
        t.setClock(3, 1.5, 2.0);
        t.event("log", {{"msg", "a \"quoted\"\nline\x01"}, {"n", 2}, {"on", true}, {"x", 0.25}});
    }
    const std::vector<std::string> lines = tracetest::lines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(
        lines[0],
        R"({"f":3,"t":1.500000,"rt":2.000000,"ev":"log","msg":"a \"quoted\"\nline\u0001","n":2,"on":true,"x":0.25})");
}
