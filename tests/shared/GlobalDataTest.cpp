/*
 * Checks the object that carries settings, stage statistics and advertisement cool-downs from
 * scene to scene. Each test builds a small world holding one GlobalData, calls its methods
 * directly and advances game time in steps of a tenth of a second. Results are read from the
 * public fields, the preference store and the captured log lines. The cool-downs are coroutines
 * that raise a flag, wait 180 seconds of game time and lower it again, so they move only while
 * frames run.
 */
#include "src/shared/GlobalData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/World.h"

namespace {

engine::World::Options quiet() {
    engine::World::Options o;
    o.quietLog = true;
    return o;
}

// The world owns the component, and data only points at it. The listener captures this, so a
// Fixture must stay where it was built.
struct Fixture {
    engine::World world{quiet()};
    std::vector<std::string> lines;
    GlobalData* data = nullptr;

    Fixture() {
        // The listener is set before the component is added, so its earliest log lines are caught
        // too. Each line is copied into a string, as the view need not outlive the call.
        world.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        data = &world.createObject("GlobalData").addComponent<GlobalData>();
    }
    void run(float seconds) {
        // Rounds to whole frames of 0.1 seconds: 80.5 seconds give 805 frames.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) world.frame(0.1f);
    }
};

TEST(GlobalData, OneInstanceSurvivesSceneLoadsAndLaterCopiesRemoveThemselves) {
    Fixture f;
    // The next scene brings a GlobalData of its own, which is the later copy that has to give way.
    f.world.registerScene("Next", [](engine::World& w) { w.createObject("GlobalData").addComponent<GlobalData>(); });
    EXPECT_EQ(GlobalData::instance, f.data);
    f.data->stageScore = 42;
    f.data->StartCoolTimeMethodPop();  // begun in one scene, it counts on in the next
    ASSERT_TRUE(f.world.loadSceneNow("Next"));
    f.world.frame(0.1f);
    EXPECT_EQ(GlobalData::instance, f.data);
    EXPECT_EQ(GlobalData::instance->stageScore, 42);
    // Only the first object is left after one frame, so the copy took its whole object with it and
    // not just the component.
    EXPECT_EQ(f.world.objectCount(), 1u);
    EXPECT_TRUE(f.data->flagAdCoolTimePop);
    f.run(180);
    EXPECT_FALSE(f.data->flagAdCoolTimePop);
    // Exactly one start and one end show that the scene load neither restarted the cool-down nor
    // cut it short.
    EXPECT_EQ(f.lines, (std::vector<std::string>{"CoroutinePop Start", "Coroutinepop End"}));
}

TEST(GlobalData, SettingsFirstRunAndStoredValues) {
    struct Case {
        const char* name;
        int bgm;  // -1: absent
        bool expectOn;
        int savedAfter;
    };
    const Case cases[] = {{"first run writes 1", -1, true, 1},
                          {"1 is on", 1, true, 1},
                          {"2 is off", 2, false, 0},
                          {"0 is off", 0, false, 0}};
    for (const Case& c : cases) {
        Fixture f;
        // Zero is a real stored value, so absence is marked by a negative number and the key is
        // then not written.
        if (c.bgm >= 0) f.world.prefs().setInt("BGM", c.bgm);
        f.data->ConfigLoad();
        EXPECT_EQ(f.data->flagBGMOn, c.expectOn) << c.name;
        if (c.bgm < 0) {
            EXPECT_EQ(f.world.prefs().getInt("Sound"), 1) << c.name;
            EXPECT_EQ(f.world.prefs().getInt("Vib"), 1) << c.name;
            EXPECT_TRUE(f.data->flagSoundOn && f.data->flagVibrationOn) << c.name;
        }
        f.data->ConfigSave();
        // The default of -9 matches no expected value, so a key that was never saved cannot pass.
        // A stored 2 loads as off and is saved back as 0.
        EXPECT_EQ(f.world.prefs().getInt("BGM", -9), c.savedAfter) << c.name;
    }
}

TEST(GlobalData, HitRatioTruncatesAndShowsZeroWhenNothingSpawned) {
    struct Case {
        int hit, all, shown;
        float ratio;
    };
    // 29 of 100 and 53 of 100 show 29 and 52 in single precision (28 and 53 in double).
    const Case cases[] = {{35, 40, 87, 87.5f},       {40, 40, 100, 100.0f}, {0, 0, 0, 0.0f},
                          {1, 3, 33, 100.0f / 3.0f}, {29, 100, 29, 29.0f},  {53, 100, 52, 52.999996f}};
    for (const Case& c : cases) {
        Fixture f;
        f.data->hitEnemyNum = c.hit;
        f.data->allEnemyNum = c.all;
        // This call also fills in hitRatio, so it must come before the check of that field. For 35
        // of 40 it returns 87 and leaves 87.5.
        EXPECT_EQ(f.data->CalcHitRatio(), c.shown) << c.hit << "/" << c.all;
        EXPECT_FLOAT_EQ(f.data->hitRatio, c.ratio);
    }
}

TEST(GlobalData, StageStatisticsClearAndCount) {
    Fixture f;
    f.data->UpdateAllEnemy(1);
    f.data->UpdateAllEnemy(1);
    f.data->UpdateHitEnemy(1);
    f.data->UpdateStageScore(250);
    f.data->hitRatio = 50;
    EXPECT_EQ(f.data->allEnemyNum, 2);
    f.data->ClearStageAchieve();
    EXPECT_EQ(f.data->allEnemyNum + f.data->hitEnemyNum + f.data->stageScore, 0);
    EXPECT_EQ(f.data->hitRatio, 0.0f);
}

TEST(GlobalData, CoolDownsLast180SecondsOfGameTimeAndKeepTheNewerHandle) {
    Fixture f;
    f.data->StartCoolTimeMethod();
    EXPECT_TRUE(f.data->flagAdCoolTime);
    const auto first = f.data->coroutine;
    f.run(100);
    f.data->StartCoolTimeMethod();  // a second one while the first waits
    EXPECT_NE(f.data->coroutine, first);
    f.run(80.5f);
    // The first cool-down lowers the shared flag although the second has run for only 80.5
    // seconds.
    EXPECT_FALSE(f.data->flagAdCoolTime);  // the first ended at 180 s
    // Raised by hand, because the first one's end has already lowered it and the second one's end
    // would otherwise go unseen.
    f.data->flagAdCoolTime = true;
    f.run(100);
    EXPECT_FALSE(f.data->flagAdCoolTime);  // the second ended too
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "Coroutine Start"), 2);
    EXPECT_EQ(std::count(f.lines.begin(), f.lines.end(), "Coroutine End"), 2);
}

TEST(GlobalData, CoolDownStandsStillWhilePaused) {
    Fixture f;
    f.data->StartCoolTimeMethodPop();
    f.world.setTimeScale(0);
    // Frames still run at time scale 0, but no game time passes, so even 400 seconds' worth of
    // them leave the full wait ahead.
    f.run(400);
    EXPECT_TRUE(f.data->flagAdCoolTimePop);
    f.world.setTimeScale(1);
    f.run(180.5f);
    EXPECT_FALSE(f.data->flagAdCoolTimePop);
    EXPECT_EQ(f.lines.back(), "Coroutinepop End");
}

TEST(GlobalData, StoppedCoolDownKeepsItsFlag) {
    Fixture f;
    f.data->StartCoolTimeMethod();
    f.data->StopCoolTimeMethod();
    // 200 seconds is longer than the cool-down, so a coroutine that was still alive would have
    // lowered the flag by now.
    f.run(200);
    EXPECT_TRUE(f.data->flagAdCoolTime);
}

}  // namespace
