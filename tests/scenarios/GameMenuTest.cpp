// The in-game menu and the HUD's controls played through the real binary with scripted
// touches, presses and back keys, read back from the trace and the store: the pause, the back
// key, the app leaving the screen, drags that start on a control, the settings, the reset,
// the score record and quitting.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Prefs.h"
#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "src/game/GameManager.h"
#include "support/ScratchDir.h"
#include "tests/app/RunBinary.h"
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;
using tracetest::field;

// Runs the game binary headless with scripted touches, presses and back keys, then judges the run
// by its trace, its exit and the store it leaves behind. Each play call writes the script, waits
// for the binary to end and returns a Run, whose queries pick events by kind, by text and by time
// on the player's clock. Trace lines carry two clocks, rt for the player and t for the game, and a
// pause shows as the gap between them. Runs within one test share a store, so their order matters:
// what one saves, the next starts with. The last test loads the scene in-process instead, to call
// the manager's methods directly.
double num(const std::string& line, const char* key) { return std::atof(field(line, key).c_str()); }

/// A folder of its own for each test, holding the store its runs share.
class GameMenu : public ::testing::Test {
protected:
    std::string prefs() const { return (dir_ / "prefs.txt").string(); }
    // Opens the store anew on each call, so a check made after a run sees what that run left on
    // disk.
    engine::Prefs store() const { return engine::Prefs(prefs()); }

    // Holds the trace lines in memory, because the next play call in the same test uses the same
    // trace path. An earlier Run stays good to query after a later one.
    struct Run {
        Outcome outcome;
        std::vector<std::string> lines;
        /// How far game time lags behind the player's clock at the first event after `rt`.
        double lagAfter(double rt) const {
            // Takes the first event strictly after the given moment. With a pause from 4 s to 9 s,
            // an event at rt 9.2 carries t 4.2, which gives 5. If there is no later event the
            // result is -1, which fails the checks on the lag.
            for (const std::string& l : lines)
                if (num(l, "rt") > rt) return num(l, "rt") - num(l, "t");
            return -1;
        }
        /// Shots the ship fired from `from` to `to`: the game runs while there are some.
        int shots(double from, double to) const { return count("active", "\"obj\":\"PlayerBullet", from, to); }
        /// How many events of kind `ev` whose line holds `detail`, from `from` to `to` (player's time).
        int count(const char* ev, const std::string& detail = {}, double from = 0, double to = 1e9) const {
            int n = 0;
            // The detail is matched as plain text in the raw line. An empty one matches every
            // line, and one without its closing quote matches each name that begins that way. Both
            // ends of the time window are included.
            for (const std::string& l : lines)
                n += tracetest::is(l, ev) && l.find(detail) != std::string::npos && num(l, "rt") >= from &&
                     num(l, "rt") <= to;
            return n;
        }
        /// The keys set and the flushes, in order.
        std::vector<std::string> writes() const {
            std::vector<std::string> out;
            // Keeps the order of the trace, so that a test can tell whether values were set before
            // or after a flush. Setting one key and flushing gives "BGM=1" and then "flush".
            for (const std::string& l : lines)
                if (tracetest::is(l, "prefs"))
                    out.push_back(field(l, "op") == "flush" ? "flush" : field(l, "key") + "=" + field(l, "value"));
            return out;
        }
    };
    /// "GameScene" for `seconds` of the player's time with the input `script`.
    Run play(double seconds, const std::string& script) {
        const fs::path input = dir_ / "input.txt", trace = dir_ / "trace.jsonl";
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the binary starts to read it.
        std::ofstream(input) << script;
        Run r;
        // The seed is the same for every run, so two runs of a test differ only in their length,
        // their script and what the store holds by then.
        r.outcome =
            runBinary("--headless --scene GameScene --seed 9 --seconds " + std::to_string(seconds) + " --prefs " +
                      prefs() + " --input " + input.string() + " --trace " + trace.string() + " --trace-objects");
        r.lines = tracetest::lines(trace);
        return r;
    }

    // Must stay above dir_: members are initialised in the order they are declared, and dir_ takes
    // its path from this one.
    testsupport::ScratchDir scratch_{"starlance-menu"};
    const fs::path dir_ = scratch_.path();
};

// Looks for the part as one unbroken stretch, not as scattered items. {"Stage=0", "flush"} is not
// found in Stage=0, Score=0, flush, so an extra write in between makes a test fail.
bool contains(const std::vector<std::string>& all, const std::vector<std::string>& part) {
    return std::search(all.begin(), all.end(), part.begin(), part.end()) != all.end();
}

TEST_F(GameMenu, ThePauseControlFreezesEverythingUntilPressedAgain) {
    // The windows below stop 0.1 s short of each press, so events in the frames around the presses
    // at 4 s and 9 s count for neither side.
    const Run r = play(12, "0.5 touch-down 640 360\n4 press MenuActive\n9 press MenuActive\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.out;
    EXPECT_GT(r.shots(1, 4), 0);
    // No scheduled call, routine, shot, spawn, sound or animation while the menu shows.
    for (const char* ev : {"call", "routine", "audio", "anim"}) EXPECT_EQ(r.count(ev, "", 4.1, 8.9), 0) << ev;
    EXPECT_EQ(r.shots(4.1, 8.9), 0);
    EXPECT_GT(r.shots(9.1, 12), 0) << "it runs again once closed";
    EXPECT_NEAR(r.lagAfter(9.1), 5.0, 0.02) << "five seconds of game time stood still";
}

TEST_F(GameMenu, TheBackKeyOpensTheMenuWithoutPausingAndClosesItOnItsMainPage) {
    // Opened with the back key, on to the settings, closed with the back key, opened again:
    // the main page shows, so its continue control is there to tap.
    const Run r = play(8,
                       "0.5 touch-down 640 360\n2 back\n2.5 press GameConfig\n4 back\n5 back\n"
                       "5.5 press GameContinue\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.out;
    EXPECT_EQ(r.count("timescale"), 0) << "the back key never pauses";
    // The keys at 2 s and 5 s open the menu and the one at 4 s closes it from the settings, hence
    // two.
    EXPECT_EQ(r.count("active", "\"obj\":\"menuSet\",\"on\":true"), 2);
    EXPECT_GT(r.shots(2.1, 3.9), 0) << "the game runs behind the menu";
    EXPECT_NEAR(r.lagAfter(7), 0.0, 0.02);
    EXPECT_EQ(r.count("click", "\"op\":\"GameConfig\""), 1);
    EXPECT_EQ(r.count("click", "\"op\":\"GameContinue\""), 1) << "the menu reopened on its main page";
}

TEST_F(GameMenu, ADragFromTheBombOrPauseControlSteersAndATapStillPressesIt) {
    // 1280x720: the bomb button's centre is (1165, 605), the pause control's (1204, 131).
    struct Case {
        const char* what;
        const char* script;
        const char* op;
        int clicks;
    };
    // What decides is how far the finger strays, not only where it lifts. The wobbly tap moves 15
    // pixels each way, about 21 in all, and still presses; the drag from the bomb button is
    // already some 79 pixels off at its first move. The drag out and back lifts exactly where it
    // began, yet must not press, so the farthest point has to count.
    const Case cases[] = {
        {"a drag from the bomb button",
         "1 touch-down 1165 605\n1.1 touch-move 1100 560\n1.3 touch-move 900 500\n2 touch-up\n", "BoomTriggerButton",
         0},
        {"a drag from the pause control",
         "1 touch-down 1204 131\n1.1 touch-move 1150 180\n1.3 touch-move 1000 300\n2 touch-up\n", "MenuActive", 0},
        {"a drag out and back", "1 touch-down 1165 605\n1.2 touch-move 900 605\n1.5 touch-move 1165 605\n2 touch-up\n",
         "BoomTriggerButton", 0},
        {"a tap on the bomb button", "1 touch-down 1165 605\n1.1 touch-up\n", "BoomTriggerButton", 1},
        {"a wobbly tap on the bomb button", "1 touch-down 1165 605\n1.05 touch-move 1180 590\n1.1 touch-up\n",
         "BoomTriggerButton", 1},
        {"a tap on the pause control", "1 touch-down 1204 131\n1.1 touch-up\n", "MenuActive", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Run r = play(2.5, c.script);
        ASSERT_EQ(r.outcome.code, 0) << r.outcome.out;
        const std::string click = std::string("\"op\":\"") + c.op + "\"";
        EXPECT_EQ(r.count("click", click), c.clicks);
        // Each tap lifts at 1.1 s, so a click at or before 1.09 s would mean that the control
        // acted on the touch going down.
        EXPECT_EQ(r.count("click", click, 0, 1.09), 0) << "a control acts when the finger lifts";
        const bool bomb = std::string(c.op) == "BoomTriggerButton";
        // Compares two yes-or-no answers, so each case also checks that the wrong thing did not
        // happen: a tap on the pause control must set off no bomb, and a drag from the bomb button
        // must set off none either.
        EXPECT_EQ(r.count("active", "\"obj\":\"BombEffect\",\"on\":true") > 0, bomb && c.clicks > 0);
        EXPECT_EQ(r.count("timescale") > 0, !bomb && c.clicks > 0) << "a pause only from a tap";
    }
}

TEST_F(GameMenu, LeavingTheScreenOpensTheMenuPausedSoComingBackNeverLandsInPlay) {
    // The app returns at 4 s but CONTINUE comes only at 6 s. The two seconds between show that the
    // return alone does not set the game going.
    const Run r = play(8, "0.5 touch-down 640 360\n2 background\n4 foreground\n6 press GameContinue\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.out;
    EXPECT_EQ(r.count("active", "\"obj\":\"menuSet\",\"on\":true", 2, 2.1), 1);
    EXPECT_EQ(r.count("timescale", "0", 2, 2.1), 1);
    EXPECT_EQ(r.count("text", "\"obj\":\"Title\",\"text\":\"PAUSED\"", 2, 2.1), 1);
    EXPECT_EQ(r.shots(2.1, 5.9), 0) << "still frozen after coming back";
    EXPECT_GT(r.shots(6.1, 8), 0) << "CONTINUE plays on";
    // The finger was taken away: the ship does not steer with it after the return.
    EXPECT_EQ(r.count("click", "\"op\":\"GameContinue\""), 1);

    // A menu already open with the back key (the game running behind it) freezes too.
    const Run back = play(4, "1 back\n2 background\n");
    // The menu was already showing when the app left the screen, so the freeze must not depend on
    // the menu being opened at that moment.
    EXPECT_EQ(back.count("timescale", "0", 2, 2.1), 1);
    EXPECT_EQ(back.count("text", "\"obj\":\"Title\",\"text\":\"PAUSED\"", 2, 2.1), 1);
}

TEST_F(GameMenu, TheMenusTitleSaysWhetherTheGameStandsOrRunsOn) {
    const Run r = play(5, "1 back\n2 back\n3 press MenuActive\n4 press MenuActive\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.out;
    const char* runs = "\"obj\":\"Title\",\"text\":\"THE GAME RUNS ON\"";
    const char* paused = "\"obj\":\"Title\",\"text\":\"PAUSED\"";
    EXPECT_EQ(r.count("text", runs, 0, 1.1), 1) << "the back key's menu says the game runs on";
    EXPECT_EQ(r.count("text", paused, 0, 2.9), 0);
    EXPECT_EQ(r.count("text", paused, 3, 3.1), 1) << "the pause control's menu says PAUSED";
    EXPECT_EQ(r.count("active", "\"obj\":\"RunsOnHint\",\"on\":false", 3, 3.1), 1) << "no hint to pause";
    // The press at 4 s closes the menu and lifts the pause, and the title goes back to its running
    // text with it.
    EXPECT_EQ(r.count("text", runs, 4, 4.1), 1);
}

TEST_F(GameMenu, SettingsApplyAtOnceAndAreStoredOnlyWhenConfirmed) {
    const std::string hold = "0.5 touch-down 640 360\n";
    // Ends just inside the opening quote of the clip name, so it matches any clip, but only from
    // this one source. The music comes from "BgmManager" and is not counted.
    const char* effect = "\"source\":\"SoundManager\",\"clip\":\"";
    // Sets the baseline: twelve seconds with the finger held do produce effects, so the zero
    // counts in the muted runs mean silence and not an uneventful game.
    EXPECT_GT(play(12, hold).count("audio", effect), 0) << "a fresh store plays the effects";

    // Changed and left with the back key: heard now, not stored.
    const Run left = play(12, hold +
                                  "1 back\n1.5 press GameConfig\n2 press DoBGMOff\n2.5 press DoSoundOff\n"
                                  "3 press DoVibrationOff\n3.5 press DoBGMOn\n4 back\n");
    ASSERT_EQ(left.outcome.code, 0) << left.outcome.out;
    EXPECT_EQ(left.count("audio", "\"mode\":\"stop\"", 2, 2.1), 1) << "music off stops it at once";
    EXPECT_EQ(left.count("audio", "\"source\":\"BgmManager\",\"clip\":\"bgm", 3.5, 3.6), 1)
        << "music on again plays a newly drawn track";
    EXPECT_EQ(left.count("audio", effect, 2.6, 11.9), 0) << "sound effects off at once";
    // The music was switched off and on again before leaving, so a write on either press would
    // show here even though the setting ended where it began.
    for (const std::string& w : left.writes()) EXPECT_EQ(w.find("BGM"), std::string::npos) << w;
    EXPECT_FALSE(store().hasKey("BGM"));
    EXPECT_GT(play(12, hold).count("audio", effect), 0) << "the next launch has them on again";

    // Confirmed with OK: the three are stored, and the next launch plays with them.
    const Run ok = play(3, "1 back\n1.5 press GameConfig\n2 press DoSoundOff\n2.5 press ConfigOK\n");
    // Only the sound was changed, yet all three settings are written, followed by one flush.
    EXPECT_TRUE(contains(ok.writes(), {"BGM=1", "Sound=0", "Vib=1", "flush"}));
    const Run next = play(12, hold);
    // The window opens at 0, so the stored setting has to be in force from the first frame, before
    // any menu has been opened.
    EXPECT_EQ(next.count("audio", effect, 0, 11.9), 0);
    EXPECT_GT(next.count("audio", "\"source\":\"BgmManager\""), 0);
}

TEST_F(GameMenu, ConfirmingTheResetStoresAFreshStartAndStartsStageOne) {
    {
        // The values differ from a fresh start, so that a reset can be told from no change. The
        // block ends the life of this Prefs before the binary opens the same file.
        engine::Prefs p(prefs());
        p.setInt("Stage", 6);
        p.setFloat("Score", 4200.0f);
        p.setInt("Boom", 1);
        p.setInt("Power", 5);
        ASSERT_TRUE(p.flush());
    }
    const Run no = play(4,
                        "1 press MenuActive\n1.5 press GameConfig\n2 press ConfigInit\n2.5 press InitNo\n"
                        "3 press GameContinue\n");
    // The single scene event is the load at launch; a reset would add a second, as it does in the
    // next run.
    EXPECT_EQ(no.count("scene"), 1) << "no changes nothing";
    EXPECT_EQ(no.count("click", "\"op\":\"GameContinue\""), 1) << "back on the main page";
    EXPECT_EQ(store().getInt("Stage"), 6);

    const Run yes = play(5, "1 press MenuActive\n1.5 press GameConfig\n2 press ConfigInit\n2.5 press InitYes\n");
    ASSERT_EQ(yes.outcome.code, 0) << yes.outcome.out;
    EXPECT_TRUE(contains(yes.writes(),
                         {"BGM=1", "Sound=1", "Vib=1", "flush", "Stage=0", "Score=0", "Boom=3", "Power=1", "flush"}))
        << "the reset choice stores the settings, then the fresh progress";
    EXPECT_EQ(yes.count("scene", "GameScene"), 2) << "the game scene starts again";
    // The pause control stopped time at 1 s and nothing resumed it before the reset, so the
    // restart itself has to set the scale back to 1 or the new game would stand still.
    EXPECT_EQ(yes.count("timescale", "1", 2.5, 2.6), 1);
    // The window opens at the reset, which leaves out the banner of the first load. The line break
    // appears in the trace as a backslash and an n, hence the doubled backslash.
    EXPECT_EQ(yes.count("text", "STAGE 1\\nSTART", 2.5), 1);
    EXPECT_EQ(yes.count("text", "\"obj\":\"ScoreText\",\"text\":\"0\"", 2.5), 1);
    EXPECT_EQ(store().getInt("Stage"), 0);
}

TEST_F(GameMenu, SaveLeavesTheGameFrozenWithItsWayOnAndLoadBringsTheRecordBack) {
    const Run saved = play(8,
                           "0.5 touch-down 640 360\n2 press MenuActive\n2.5 press ButtonSave\n"
                           "5 press MenuActive\n5.5 press MenuActive\n");
    ASSERT_EQ(saved.outcome.code, 0) << saved.outcome.out;
    EXPECT_TRUE(contains(saved.writes(), {"Coin=0", "OldCoin=0", "Energy=3", "flush"}));
    EXPECT_EQ(saved.count("text", "\"obj\":\"MenuNotice\",\"text\":\"score saved\"", 2.5, 2.6), 1);
    // Saved at 2.5 s and gone 2.5 s later by the player's clock. Game time stands still
    // throughout, so a notice timed by it would stay up.
    EXPECT_EQ(saved.count("active", "\"obj\":\"MenuNotice\",\"on\":false", 4.9, 5.1), 1)
        << "the notice goes after 2.5 s though the game stands frozen";
    EXPECT_EQ(saved.count("active", "\"obj\":\"menuSet\",\"on\":false", 2.5, 2.6), 1);
    EXPECT_EQ(saved.shots(2.1, 5.4), 0) << "frozen behind no menu";
    EXPECT_EQ(saved.count("active", "\"obj\":\"PausedHint\",\"on\":true", 2.5, 2.6), 1)
        << "the hint by the pause control says how to play on";
    EXPECT_EQ(saved.count("active", "\"obj\":\"PausedHint\",\"on\":false", 5, 5.1), 1) << "gone with the menu";
    // Saving closed the menu but left the pause in force. The press at 5 s opens the menu again
    // and the one at 5.5 s closes it and resumes.
    EXPECT_GT(saved.shots(5.6, 8), 0) << "the pause control twice plays on";
    // Time stood still from the press at 2 s to the one at 5.5 s, across the save and the closed
    // menu: 3.5 s in one piece.
    EXPECT_NEAR(saved.lagAfter(5.6), 3.5, 0.02);

    // Nothing to load: the menu stays open.
    fs::remove(prefs());
    // The score saved by the run above went with the store file. The later click on GameContinue
    // shows that the failed load left the menu open.
    const Run none = play(3, "1 press MenuActive\n1.5 press ButtonLoad\n2 press GameContinue\n");
    EXPECT_EQ(none.count("click", "\"op\":\"GameContinue\""), 1);
    EXPECT_EQ(none.count("text", "\"obj\":\"MenuNotice\",\"text\":\"no saved score yet\"", 1.5, 1.6), 1);

    // A record with no lives left: its score shows and the game ends as after a last life.
    {
        engine::Prefs p(prefs());
        p.setFloat("Coin", 12345.0f);
        p.setFloat("OldCoin", 7.0f);
        p.setFloat("Energy", -2.0f);
        ASSERT_TRUE(p.flush());
    }
    const Run loaded = play(12, "1 back\n1.5 press ButtonLoad\n");
    // The thousands may be grouped with a comma or a dot, so both spellings are counted, and
    // exactly one such event must appear.
    EXPECT_EQ(loaded.count("text", "\"obj\":\"ScoreText\",\"text\":\"12,345\"", 1.5, 1.6) +
                  loaded.count("text", "\"obj\":\"ScoreText\",\"text\":\"12.345\"", 1.5, 1.6),
              1);
    EXPECT_EQ(loaded.count("text", "\"obj\":\"MenuNotice\",\"text\":\"saved score restored\"", 1.5, 1.6), 1);
    // The load comes at 1.5 s, and 4 + 3 s later is 8.5 s, inside the window.
    EXPECT_EQ(loaded.count("scene", "EndScene", 8.4, 8.7), 1) << "a below-zero energy loads as 0: 4 + 3 s to the end";
}

TEST_F(GameMenu, QuitSavesTheStageAndEndsTheRunWithExitZero) {
    const Run r = play(20, "3 press MenuActive\n3.5 press GameExit\n");
    EXPECT_EQ(r.outcome.code, 0);
    // Exit code 0 alone would not tell quitting from a run that used up its time, so the reason
    // printed by the binary is checked too. The run was given 20 s and is told to quit at 3.5 s.
    EXPECT_NE(r.outcome.out.find("exit=quit"), std::string::npos) << r.outcome.out;
    EXPECT_EQ(r.count("timescale", "1", 3.5, 3.6), 1);
    EXPECT_TRUE(contains(r.writes(), {"Stage=0", "Score=0", "Boom=3", "Power=1", "flush"}));
}

TEST(GameMenuQuit, TheUnboundQuitsAndContinueDoWhatTheirTwinsDo) {
    // Pairs each quit method with whether it stores the progress. The one that does not is
    // recognised by the line it logs instead.
    struct Case {
        void (GameManager::*quit)();
        bool saves;
    };
    for (const Case c : {Case{&GameManager::GameExit, true}, Case{&GameManager::ButtonQuit, true},
                         Case{&GameManager::GameQuit, false}}) {
        engine::World::Options options;
        options.quietLog = true;
        engine::World w(options);
        std::vector<std::string> log;
        w.log().setListener([&](std::string_view line) { log.emplace_back(line); });
        engine::SceneRegistry::registerAll(w);
        ASSERT_TRUE(w.loadSceneNow("GameScene"));
        w.frame(1.0f / 60.0f);
        GameManager& gm = *GameManager::instance;
        // Pauses first, so that a time scale of 1 after a saving quit shows that the quit restored
        // it.
        gm.MenuActive();
        // Any value but 0 would do: an unset key reads as 0, so finding 4 in the store proves that
        // the quit wrote it.
        gm.stage = 4;
        (gm.*c.quit)();
        EXPECT_TRUE(w.quitRequested());
        EXPECT_EQ(w.prefs().getInt("Stage"), c.saves ? 4 : 0);
        EXPECT_EQ(std::count(log.begin(), log.end(), "game quit!!!"), c.saves ? 0 : 1);
        if (c.saves) {
            EXPECT_EQ(w.time().timeScale(), 1.0f);
        }
    }
    engine::World w;
    engine::SceneRegistry::registerAll(w);
    ASSERT_TRUE(w.loadSceneNow("GameScene"));
    w.frame(1.0f / 60.0f);
    // Opens the menu and stops time, so that ButtonContinue has both to undo.
    GameManager::instance->MenuActive();
    GameManager::instance->ButtonContinue();
    EXPECT_EQ(w.time().timeScale(), 1.0f);
    EXPECT_FALSE(GameManager::instance->menuSet->activeSelf());
}

}  // namespace
