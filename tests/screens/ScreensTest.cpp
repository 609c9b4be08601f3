// The title and ending screens, played through the real binary with scripted presses,
// back keys and advertisement outcomes, and read back from the trace and the store.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Prefs.h"
#include "support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace {

namespace fs = std::filesystem;
using tracetest::field;

/// A folder of its own for each test, holding the store the runs share.
class Screens : public ::testing::Test {
protected:
    fs::path prefs() const { return dir_ / "prefs.txt"; }
    fs::path trace() const { return dir_ / "trace.jsonl"; }

    struct Run {
        int exit = -1;
        std::string summary;  ///< the one line on stdout
        std::vector<std::string> lines;
    };
    /// Plays `scene` ("" for the game's first) for `seconds` with the input `script`.
    Run play(const std::string& scene, double seconds, const std::string& script) {
        const fs::path input = dir_ / "input.txt";
        std::ofstream(input) << script;
        const fs::path out = dir_ / "stdout.txt";
        std::string cmd = std::string(STARLANCE_BINARY) + " --headless --seed 9 --seconds " + std::to_string(seconds) +
                          " --prefs " + prefs().string() + " --input " + input.string() + " --trace " +
                          trace().string();
        if (!scene.empty()) cmd += " --scene " + scene;
        cmd += " > " + out.string() + " 2>/dev/null";
        Run r;
        const int status = std::system(cmd.c_str());
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream(out) >> std::ws, std::getline(std::ifstream(out) >> std::ws, r.summary);
        r.lines = tracetest::lines(trace());
        return r;
    }
    /// The store as the game left it.
    engine::Prefs store() const { return engine::Prefs(prefs().string()); }

    testsupport::ScratchDir scratch_{"starlance-screens"};
    const fs::path dir_ = scratch_.path();
};

/// Game time of the first line of kind `ev` with `detail`, or -1.
double firstTime(const std::vector<std::string>& lines, const char* ev, const std::string& detail) {
    for (const std::string& l : lines)
        if (tracetest::is(l, ev) && l.find(detail) != std::string::npos) return std::atof(field(l, "t").c_str());
    return -1;
}
int count(const std::vector<std::string>& lines, const char* ev, const std::string& detail = {}) {
    int n = 0;
    for (const std::string& l : lines) n += tracetest::is(l, ev) && l.find(detail) != std::string::npos;
    return n;
}
/// The preference writes in order: the key, or "flush" after keys were set (the run's own
/// flush at its end, with nothing new, is left out).
std::vector<std::string> writes(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (!tracetest::is(l, "prefs")) continue;
        const bool flush = field(l, "op") == "flush";
        if (flush && (out.empty() || out.back() == "flush")) continue;
        out.push_back(flush ? "flush" : field(l, "key"));
    }
    return out;
}
const std::vector<std::string> kSettingsGroup{"BGM", "Sound", "Vib", "flush"};
const std::vector<std::string> kProgressGroup{"Stage", "Score", "Boom", "Power", "flush"};

TEST_F(Screens, TheFirstRunOpensOnTheTitleWritesTheSettingsOnceAndPlaysTrackZero) {
    Run first = play("", 1, "");
    EXPECT_EQ(first.exit, 0);
    EXPECT_NE(first.summary.find("exit=seconds"), std::string::npos) << first.summary;
    EXPECT_NE(firstTime(first.lines, "scene", "\"IntroScene\""), -1);
    EXPECT_EQ(writes(first.lines), kSettingsGroup);
    for (const char* key : {"BGM", "Sound", "Vib"}) EXPECT_EQ(store().getInt(key), 1) << key;
    EXPECT_EQ(count(first.lines, "audio", "\"clip\":\"bgm0\",\"mode\":\"play\""), 1);

    Run again = play("", 1, "");
    EXPECT_TRUE(writes(again.lines).empty()) << "the settings exist now";
    EXPECT_EQ(count(again.lines, "audio", "\"clip\":\"bgm0\",\"mode\":\"play\""), 1);
}

TEST_F(Screens, SettingsApplyAtOnceButAreStoredOnlyByOkOrReset) {
    play("", 1, "");  // the defaults, all on
    // Changed and left with the back key: the run heard them, the store kept the old ones.
    Run left = play("", 5,
                    "0.5 press GameConfig\n1 press DoBGMOff\n1.5 press DoSoundOff\n2 press DoVibrationOff\n"
                    "2.5 back\n");
    EXPECT_EQ(left.exit, 0);
    EXPECT_NE(left.summary.find("exit=quit"), std::string::npos) << "the back key on the settings panel quits";
    EXPECT_EQ(count(left.lines, "log", "\"ButtonQuit\""), 1);
    EXPECT_EQ(count(left.lines, "audio", "\"clip\":\"bgm0\",\"mode\":\"stop\""), 1) << "music off stops it at once";
    EXPECT_TRUE(writes(left.lines).empty());
    EXPECT_EQ(store().getInt("Sound"), 1);

    // Music back on restarts track 0; OK stores the three.
    Run ok = play("", 4,
                  "0.5 press GameConfig\n1 press DoBGMOff\n1.5 press DoBGMOn\n2 press DoSoundOff\n"
                  "2.5 press ConfigOK\n");
    EXPECT_EQ(count(ok.lines, "audio", "\"clip\":\"bgm0\",\"mode\":\"play\""), 2);
    EXPECT_EQ(writes(ok.lines), kSettingsGroup);
    EXPECT_EQ(store().getInt("BGM"), 1);
    EXPECT_EQ(store().getInt("Sound"), 0);
    EXPECT_EQ(store().getInt("Vib"), 1);
    EXPECT_NE(firstTime(ok.lines, "click", "\"op\":\"ButtonStart\""), 0) << "the main menu is back";

    // Reset stores the settings first, then asks; no changes nothing.
    Run no = play("", 3, "0.5 press GameConfig\n1 press ConfigInit\n1.5 press InitNo\n2 press ButtonStart\n");
    const std::vector<std::string> w = writes(no.lines);
    ASSERT_GE(w.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 4), kSettingsGroup) << "then the game's own";
    EXPECT_NE(firstTime(no.lines, "scene", "\"GameScene\""), -1);
}

TEST_F(Screens, ResetStoresThreeBombsButANewGameStoresNone) {
    Run reset = play("", 3, "0.5 press GameConfig\n1 press ConfigInit\n1.5 press InitYes\n");
    std::vector<std::string> expected = kSettingsGroup;  // the first run's defaults
    expected.insert(expected.end(), kSettingsGroup.begin(), kSettingsGroup.end());
    expected.insert(expected.end(), kProgressGroup.begin(), kProgressGroup.end());
    EXPECT_EQ(writes(reset.lines), expected);
    EXPECT_EQ(store().getInt("Boom"), 3);
    EXPECT_EQ(store().getInt("Power"), 1);

    Run fresh = play("", 1.5, "0.5 press ButtonInit\n");
    EXPECT_EQ(count(fresh.lines, "log", "\"ButtonInit\""), 1);
    EXPECT_NE(firstTime(fresh.lines, "scene", "\"GameScene\""), -1);
    engine::Prefs p = store();
    EXPECT_EQ(p.getInt("Stage"), 0);
    EXPECT_EQ(p.getFloat("Score"), 0.0f);
    // The game scene's stage start has stored its own progress since (3 bombs again), so
    // the new game's 0 is read back from the trace.
    bool zeroBombs = false;
    for (const std::string& l : fresh.lines)
        zeroBombs |= tracetest::is(l, "prefs") && field(l, "key") == "Boom" && field(l, "value") == "0";
    EXPECT_TRUE(zeroBombs);
}

TEST_F(Screens, AGameStartedStraightInTheGameSceneFollowsTheStoredSettings) {
    // A fresh store: everything on, so the game's music plays.
    Run fresh = play("GameScene", 1, "");
    EXPECT_EQ(count(fresh.lines, "audio", "\"source\":\"BgmManager\""), 2) << "a track, and its stop at the end";
    EXPECT_EQ(count(fresh.lines, "audio", "\"mode\":\"play\""), 1);
    // Music stored off: silent.
    {
        engine::Prefs p(prefs().string());
        p.setInt("BGM", 0);
        p.setInt("Sound", 1);
        p.setInt("Vib", 1);
        ASSERT_TRUE(p.flush());
    }
    Run off = play("GameScene", 1, "");
    EXPECT_EQ(count(off.lines, "audio", "\"source\":\"BgmManager\""), 0);
}

/// The units of the rewarded advertisements a run loaded (those of `ad` lines with op "load"
/// whose unit is not the interstitial's).
std::vector<std::string> rewardedUnits(const std::vector<std::string>& lines, const std::string& interstitial) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (tracetest::is(l, "ad") && field(l, "op") == "load" && field(l, "unit") != interstitial)
            out.push_back(field(l, "unit"));
    return out;
}

TEST_F(Screens, TheEndingScreenAsksForItsOwnRewardedUnitNotTheGameScenes) {
    const std::string interstitial = STARLANCE_AD_INTERSTITIAL_UNIT;
    const std::vector<std::string> game = rewardedUnits(play("GameScene", 2, "").lines, interstitial);
    const std::vector<std::string> ending = rewardedUnits(play("EndScene", 2, "").lines, interstitial);
    ASSERT_FALSE(game.empty());
    ASSERT_FALSE(ending.empty());
    for (const std::string& unit : game) EXPECT_EQ(unit, STARLANCE_AD_REWARDED_UNIT);
    for (const std::string& unit : ending) EXPECT_EQ(unit, STARLANCE_AD_REWARDED_END_UNIT);
    EXPECT_NE(ending.front(), game.front());
}

TEST_F(Screens, TheEndingScreenShowsItsTitleThenItsMenuAndTheBackKeyQuits) {
    Run r = play("EndScene", 5, "4 back\n");
    EXPECT_NEAR(firstTime(r.lines, "call", "\"op\":\"ShowEndTitle\""), 1.5, 0.02);
    EXPECT_NEAR(firstTime(r.lines, "call", "\"op\":\"ShowEndMenu\""), 3.0, 0.02);
    EXPECT_EQ(count(r.lines, "audio", "\"clip\":\"bgm0\",\"mode\":\"play\""), 1);
    EXPECT_EQ(r.exit, 0);
    EXPECT_NE(r.summary.find("exit=quit"), std::string::npos);
    EXPECT_EQ(count(r.lines, "log", "\"ButtonQuit\""), 1);

    // Continue keeps the stored progress, whichever button.
    {
        engine::Prefs p(prefs().string());
        p.setInt("Stage", 6);
        ASSERT_TRUE(p.flush());
    }
    Run on = play("EndScene", 4, "3.5 press ButtonStart\n");
    EXPECT_EQ(count(on.lines, "text", "Play on from the start of STAGE 7"), 1);
    EXPECT_EQ(count(on.lines, "log", "\"ButtonStart\""), 1);
    EXPECT_EQ(count(on.lines, "text", "\"text\":\"STAGE 7\""), 1);
}

TEST_F(Screens, AWatchedAdvertisementRestartsTheGameSevenSecondsLaterAndTheBackKeyWaits) {
    Run r = play("EndScene", 12, "3.5 ad earn\n3.5 press UserChoseToWatchAd\n6 back\n");
    EXPECT_EQ(count(r.lines, "log", "\"AD button\""), 1);
    const double earned = firstTime(r.lines, "ad", "\"op\":\"earned-reward\"");
    ASSERT_GT(earned, 0);
    EXPECT_NEAR(firstTime(r.lines, "call", "\"op\":\"RewardPanelDisp\"") - earned, 1.0, 0.04);
    EXPECT_NEAR(firstTime(r.lines, "scene", "\"GameScene\"") - earned, 7.0, 0.04);
    EXPECT_EQ(count(r.lines, "log", "\"ButtonQuit\""), 0) << "the back key waits on the reward panel";
    EXPECT_NE(r.summary.find("exit=seconds"), std::string::npos);
}

TEST_F(Screens, AnAdvertisementClosedEarlyOrFailedGivesNothingAndTheMenuStays) {
    for (const char* outcome : {"close", "fail"}) {
        SCOPED_TRACE(outcome);
        Run r = play("EndScene", 7,
                     std::string("3.5 ad ") + outcome + "\n3.5 press UserChoseToWatchAd\n5 ad " + outcome +
                         "\n5 press UserChoseToWatchAd\n6.5 press ButtonStart\n");
        EXPECT_EQ(count(r.lines, "call", "\"op\":\"RewardPanelDisp\""), 0);
        EXPECT_EQ(count(r.lines, "log", "\"AD button\""), 2);
        EXPECT_GE(count(r.lines, "ad", "\"op\":\"load\""), 2) << "a fresh advertisement starts loading";
        EXPECT_NEAR(firstTime(r.lines, "scene", "\"GameScene\""), 6.5, 0.04) << "the menu still works";
    }
}

TEST_F(Screens, AStoreFromBeforeTheBestRecordLoadsAndStartsKeepingOne) {
    {  // the keys a store had before the record existed
        engine::Prefs p(prefs().string());
        for (const char* key : {"BGM", "Sound", "Vib"}) p.setInt(key, 1);
        p.setInt("Stage", 4);
        p.setFloat("Score", 1234.0f);
        p.setInt("Boom", 2);
        p.setInt("Power", 3);
        ASSERT_TRUE(p.flush());
    }
    Run title = play("", 2, "1 press ButtonStart\n");
    EXPECT_EQ(count(title.lines, "text", "\"obj\":\"BestText\""), 0) << "no record to show yet";
    EXPECT_EQ(count(title.lines, "text", "\"text\":\"STAGE 5\""), 1) << "the progress loads as before";
    EXPECT_EQ(store().getInt("BestStage"), 4);
    EXPECT_EQ(store().getFloat("BestScore"), 1234.0f);

    Run next = play("", 1, "");
    EXPECT_EQ(count(next.lines, "text", "BEST 1,234"), 1);
    EXPECT_EQ(count(next.lines, "text", "FURTHEST STAGE 5"), 1);
}

}  // namespace
