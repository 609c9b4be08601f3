// The binary with --autoplay: the same seed plays the same game, and a run that ends in the
// middle of the title's demonstration leaves the store as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Prefs.h"
#include "tests/app/RunBinary.h"
#include "tests/support/TraceReader.h"
#include "tests/support/FileBytes.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test runs at the same time out of each other's directories. Removing the
// tree first means a store left under the same name can't feed into this run.
fs::path scratchDir(const char* name) {
    const fs::path d = fs::temp_directory_path() / ("starlance-pilot-" + std::to_string(::getpid())) / name;
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Plays 90 seconds of game time in a separate process and returns its replay text. Each name gets
// its own store file, so two runs in one directory share nothing but their arguments.
std::string traceOf(const fs::path& dir, const std::string& name, int seed, bool autoplay = true) {
    const fs::path trace = dir / (name + ".jsonl");
    const Outcome o = runBinary(std::string("--headless ") + (autoplay ? "--autoplay" : "") +
                                " --scene GameScene --seconds 90 --seed " + std::to_string(seed) + " --prefs " +
                                (dir / (name + ".prefs")).string() + " --trace " + trace.string() + " --trace-objects");
    EXPECT_EQ(o.code, 0) << o.out;
    return tracetest::replayText(trace);
}

TEST(PilotRun, TheSameSeedPlaysTheSameGameFrameForFrame) {
    const fs::path dir = scratchDir("same");
    const std::string first = traceOf(dir, "a", 4);
    EXPECT_EQ(first, traceOf(dir, "b", 4));
    // Equal texts alone would also come from a trace that never changes, so another seed and a run
    // without the pilot must both differ.
    EXPECT_NE(first, traceOf(dir, "c", 5));
    EXPECT_NE(first, traceOf(dir, "d", 4, false)) << "the pilot changed nothing";
}

TEST(PilotRun, ARunThatEndsDuringTheDemoLeavesTheStoreByteForByte) {
    const fs::path dir = scratchDir("demo");
    const fs::path store = dir / "p.prefs";
    {
        // The block ends this object's life before the file is read and before the binary opens
        // it.
        engine::Prefs p(store.string());
        p.setInt("BGM", 1);
        p.setInt("Sound", 1);
        p.setInt("Vib", 0);
        p.setInt("Stage", 12);
        p.setFloat("Score", 98765.0f);
        ASSERT_TRUE(p.flush());
    }
    const std::string before = testsupport::fileBytes(store);
    const fs::path trace = dir / "t.jsonl";
    // Neither a scene nor the autoplay switch is passed, so GameScene can be reached only through
    // the title's own demonstration.
    const Outcome o =
        runBinary("--headless --seed 9 --seconds 60 --prefs " + store.string() + " --trace " + trace.string());
    ASSERT_EQ(o.code, 0) << o.out;
    // Without this check the byte comparison would also pass for a run that never left the title.
    EXPECT_EQ(tracetest::events(trace, "scene", "GameScene").size(), 1u) << "no demo ran";
    EXPECT_EQ(testsupport::fileBytes(store), before);
}

}  // namespace
