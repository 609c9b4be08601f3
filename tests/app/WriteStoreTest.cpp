// starlance --write-store: a new player's store at a stage index, written by the game's own
// store code, from which a game starts at that stage.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/RunBinary.h"
#include "engine/Prefs.h"
#include "support/FileBytes.h"
#include "support/ScratchDir.h"

// Checks the written store twice: first by parsing it with the engine's own reader, then by
// starting a game from it and looking for the stage in the trace.
TEST(WriteStore, WritesANewPlayersStoreAtTheStageFromWhichAGameStartsThere) {
    const testsupport::ScratchDir dir("starlance-write-store");
    const std::string file = dir.file("prefs.txt");
    std::ofstream(file) << "starlance-prefs 1\nint \"BestStage\" 40\nend 00000000\n";  // damaged, replaced
    const Outcome o = runBinary("--write-store 10 " + file);
    ASSERT_EQ(o.code, 0) << o.out;
    std::string problem;
    const engine::Prefs store = engine::Prefs::fromText(testsupport::fileBytes(file), problem);
    EXPECT_EQ(problem, "");
    // Seven keys are the six integers below plus Score, so an extra key fails as well as a missing
    // one.
    EXPECT_EQ(store.size(), 7u) << store.text();
    // The fallback of -1 is none of the expected values, so an absent key cannot pass for a
    // correct one.
    for (const auto& [key, value] :
         {std::pair{"Stage", 10}, {"Boom", 3}, {"Power", 1}, {"BGM", 1}, {"Sound", 1}, {"Vib", 1}})
        EXPECT_EQ(store.getInt(key, -1), value) << key;
    EXPECT_EQ(store.getFloat("Score", -1.0f), 0.0f);

    const std::string trace = dir.file("run.jsonl");
    const Outcome game =
        runBinary("--headless --scene GameScene --seed 2 --seconds 1 --prefs " + file + " --trace " + trace);
    ASSERT_EQ(game.code, 0) << game.out;
    EXPECT_NE(testsupport::fileBytes(trace).find("STAGE 11"), std::string::npos) << "stage index 10 shows as 11";
}

TEST(WriteStore, BadArgumentsAreRefusedWithWhatWasExpected) {
    const testsupport::ScratchDir dir("starlance-write-store");
    // The rows cover a negative index, one above the largest int, trailing characters, a missing
    // file, an empty file name and a folder. The arguments pass through a shell, so '' reaches the
    // binary as an empty argument.
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--write-store -1 " + dir.file("a"), "--write-store: expected a stage index from 0 to 2147483647"},
        {"--write-store 2147483648 " + dir.file("a"), "--write-store: expected a stage index"},
        {"--write-store 3x " + dir.file("a"), "--write-store: expected a stage index"},
        {"--write-store 3", "--write-store"},
        {"--write-store 3 ''", "--write-store: expected a file, got an empty one"},
        {"--write-store 3 " + dir.path().string(), "is a directory; give it the path of a file"},
    };
    for (const auto& c : cases) {
        const Outcome o = runBinary(c.args);
        EXPECT_EQ(o.code, 2) << c.args << "\n" << o.out;
        // Only a part of the message is required, so a row may give just its beginning or its end.
        EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args << "\n" << o.out;
        EXPECT_FALSE(std::ifstream(dir.file("a"))) << "nothing is written: " << c.args;
    }
}
