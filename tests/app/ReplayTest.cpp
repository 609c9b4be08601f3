// Two headless runs of the game with the same seed and input give the same trace.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "tests/support/TraceReader.h"
#include "support/ScratchDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the game once and returns its trace through replayText. Each run gets its own preference
// and trace files, named after `name`, so a later run can't overwrite the output of an earlier
// one.
std::string traceOf(const fs::path& dir, const std::string& name, int seed, const fs::path& input) {
    const fs::path prefs = dir / (name + ".prefs");
    const fs::path trace = dir / (name + ".jsonl");
    // The run must start with no stored preferences, so that the seed and the input script are
    // what two runs have in common.
    fs::remove(prefs);
    const std::string cmd = std::string(STARLANCE_BINARY) + " --headless --scene GameScene --seconds 30 --seed " +
                            std::to_string(seed) + " --prefs " + prefs.string() + " --input " + input.string() +
                            " --trace " + trace.string() + " --trace-objects > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return tracetest::replayText(trace);
}

}  // namespace

TEST(Replay, SameSeedAndInputGiveTheSameTraceFrameForFrame) {
    // A folder of its own: runs of the suite side by side must not share the traces.
    const testsupport::ScratchDir scratch("starlance-replay");
    const fs::path& dir = scratch.path();
    const fs::path input = dir / "drag.txt";
    std::ofstream(input) << "0.5 touch-down 300 360\n2 touch-move 420 260\n6 touch-move 380 480\n"
                            "11 touch-move 520 360\n15 touch-up\n16 touch-down 500 500\n20 touch-move 300 200\n";
    const std::string a = traceOf(dir, "a", 21, input);
    const std::string b = traceOf(dir, "b", 21, input);
    const std::string c = traceOf(dir, "c", 22, input);
    EXPECT_GT(a.size(), 10000u) << "a game run traces its activations, texts and sounds";
    EXPECT_TRUE(a == b) << "runs with one seed diverged";
    EXPECT_FALSE(a == c) << "another seed plays another game";
    fs::remove_all(dir);
}
