// The table of the five best runs: where a run enters it, what survives a damaged entry, and
// the whole chain through the real binary — a game over and a SAVE & QUIT each enter once,
// the ending screen shows the run beside the best, and a progress reset leaves the table.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Prefs.h"
#include "engine/World.h"
#include "src/screens/ScoreTable.h"
#include "tests/app/RunBinary.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace {

std::vector<float> scores(const ScoreTable& t) {
    std::vector<float> out;
    for (int i = 0; i < t.count; ++i) out.push_back(t.runs[static_cast<std::size_t>(i)].score);
    return out;
}

TEST(ScoreTable, ARunTakesItsPlaceByScoreAndTheSixthDropsOut) {
    struct Case {
        const char* what;
        std::vector<float> stored;
        float score;
        int place;
        std::vector<float> after;
    };
    const Case cases[] = {
        {"an empty table", {}, 50, 0, {50}},
        {"below the others", {300, 200}, 100, 2, {300, 200, 100}},
        {"at the top", {300, 200}, 400, 0, {400, 300, 200}},
        {"a tie goes below", {300, 200}, 200, 2, {300, 200, 200}},
        {"a full table pushes the last out", {500, 400, 300, 200, 100}, 250, 3, {500, 400, 300, 250, 200}},
        {"too low for a full table", {500, 400, 300, 200, 100}, 100, -1, {500, 400, 300, 200, 100}},
        {"a score that is no number", {300}, 0.0f / 0.0f, -1, {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World w;
        for (std::size_t i = 0; i < c.stored.size(); ++i)
            ScoreTable::Enter(w.prefs(), {c.stored[i], static_cast<std::int32_t>(i), 20270101});
        EXPECT_EQ(ScoreTable::Enter(w.prefs(), {c.score, 9, 20270102}), c.place);
        const ScoreTable t = ScoreTable::Load(w.prefs());
        EXPECT_EQ(scores(t), c.after);
        if (c.place >= 0) {
            EXPECT_EQ(t.runs[static_cast<std::size_t>(c.place)].stage, 9);
            EXPECT_EQ(t.runs[static_cast<std::size_t>(c.place)].date, 20270102);
        }
    }
}

TEST(ScoreTable, DamagedEntriesAreLeftOutAndTheLinesSayWhatAPlayerReads) {
    engine::World w;
    EXPECT_EQ(ScoreTable::Load(w.prefs()).count, 0) << "a store from before the table";
    EXPECT_EQ(ScoreTable::Load(w.prefs()).Lines(), "No finished runs yet: yours will be here.");
    w.prefs().setFloat("Top1Score", 12345.0f);
    w.prefs().setInt("Top1Stage", 6);
    w.prefs().setInt("Top1Date", 20270102);
    w.prefs().setFloat("Top2Score", -4.0f);  // hand-edited
    w.prefs().setFloat("Top3Score", 99.0f);
    w.prefs().setInt("Top3Stage", -1);
    w.prefs().setFloat("Top4Score", 7.0f);  // no stage or date: STAGE 1, no date
    const ScoreTable t = ScoreTable::Load(w.prefs());
    EXPECT_EQ(scores(t), (std::vector<float>{12345, 7}));
    EXPECT_EQ(t.Lines(), "1.   12,345   \u00b7   STAGE 7   \u00b7   2027-01-02\n2.   7   \u00b7   STAGE 1   \u00b7   ");
}

/// Runs the binary on `store` with `script`, starting in `scene`; the trace's lines.
std::vector<std::string> play(const testsupport::ScratchDir& dir, const std::string& store, const char* scene,
                              double seconds, const std::string& script) {
    std::ofstream(dir.path() / "in.txt") << script;
    const std::string trace = (dir.path() / "t.jsonl").string();
    const Outcome o = runBinary("--headless --seed 4 --scene " + std::string(scene) + " --seconds " +
                                std::to_string(seconds) + " --prefs " + store + " --input " +
                                (dir.path() / "in.txt").string() + " --trace " + trace + " --trace-objects");
    EXPECT_EQ(o.code, 0) << o.out;
    return tracetest::lines(trace);
}

int count(const std::vector<std::string>& lines, const char* ev, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += tracetest::is(l, ev) && l.find(part) != std::string::npos;
    return n;
}

TEST(ScoreTable, EachEndedRunEntersOnceAndTheEndingScreenShowsItBesideTheBest) {
    const testsupport::ScratchDir dir("score_table");
    const std::string store = (dir.path() / "p.txt").string();
    {
        engine::Prefs p(store);
        p.setFloat("BestScore", 500.0f);  // an older store: a best record, no table
        p.setInt("BestStage", 3);
        p.setFloat("Coin", 12345.0f);  // a kept score with no lives left
        p.setFloat("Energy", 0.0f);
        ASSERT_TRUE(p.flush());
    }
    // The kept score restored with no lives: the game ends, and its run enters once.
    const auto over = play(dir, store, "GameScene", 14, "1 back\n1.5 press ButtonLoad\n13 press ButtonScores\n");
    EXPECT_EQ(count(over, "scene", "EndScene"), 1);
    EXPECT_EQ(count(over, "prefs", "\"key\":\"Top1Score\""), 1);
    EXPECT_EQ(count(over, "prefs", "\"key\":\"Top2Score\""), 0);
    const std::string run = "THIS RUN 12,345   \u00b7   STAGE 1   \u00b7   NEW BEST!";
    EXPECT_EQ(count(over, "text", "\"obj\":\"RunText\",\"text\":\"" + run + "\""), 1);
    EXPECT_EQ(count(over, "text", "BEST 12,345   \u00b7   FURTHEST STAGE 4"), 1) << "beside the best";
    EXPECT_EQ(count(over, "text", "\"obj\":\"ScoreLines\",\"text\":\"1.   12,345   \u00b7   STAGE 1"), 1)
        << "the table from the ending screen";

    // A game played on and left with SAVE & QUIT enters with its own score, below.
    const auto quit = play(dir, store, "GameScene", 3, "1 press MenuActive\n1.5 press GameExit\n");
    EXPECT_EQ(count(quit, "prefs", "\"key\":\"Top2Score\",\"value\":\"0\""), 1);
    // A reset of the progress from the title leaves the table; the title shows it.
    const auto reset = play(dir, store, "IntroScene", 3,
                            "0.5 press GameConfig\n1 press ConfigInit\n1.5 press InitYes\n2 press ButtonScores\n");
    EXPECT_EQ(count(reset, "prefs", "\"key\":\"Top"), 0);
    EXPECT_EQ(count(reset, "text", "\"obj\":\"ScoreLines\",\"text\":\"1.   12,345"), 1);
    const ScoreTable t = ScoreTable::Load(engine::Prefs(store));
    EXPECT_EQ(scores(t), (std::vector<float>{12345, 0}));
}

}  // namespace
