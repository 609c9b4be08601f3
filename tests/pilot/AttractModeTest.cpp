// The title's demonstration: 20 s without a touch, the pilot plays a stage under a caption;
// a tap plays a game as START does, the back key returns to the title, and the demo never
// writes the store.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/Prefs.h"
#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "src/game/GameManager.h"
#include "src/pilot/Pilot.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"
#include "support/ScratchDir.h"
#include "support/FileBytes.h"
#include "tests/app/RunBinary.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace fs = std::filesystem;

namespace {

// Runs the title's demo in simulated time, first inside a World stepped frame by frame, then
// through the built program with an input script and a trace. The Title fixture writes a store,
// keeps a copy of its bytes and loads the title scene. Its tests step frames of this fixed length
// until the scene changes, and those that go back to the title compare the store with that copy.
constexpr float kDt = 1.0f / 60.0f;

/// The title screen over a store that holds a game in progress.
class Title : public ::testing::Test {
protected:
    void SetUp() override {
        store_ = dir_ / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".prefs");
        {
            engine::Prefs p(store_.string());
            p.setInt("BGM", 1);
            p.setInt("Sound", 0);
            p.setInt("Vib", 1);
            p.setInt("Stage", 4);
            p.setFloat("Score", 1234.0f);
            p.setInt("Boom", 2);
            p.setInt("Power", 3);
            p.setFloat("BestScore", 1234.0f);
            p.setInt("BestStage", 4);
            ASSERT_TRUE(p.flush());
        }
        // Taken after the flush and before the World opens the file, so that a byte changed by the
        // demo shows up as a difference.
        before_ = testsupport::fileBytes(store_);
        engine::World::Options options;
        options.seed = 6;
        options.quietLog = true;
        options.prefsPath = store_.string();
        world = std::make_unique<engine::World>(options);
        engine::SceneRegistry::registerAll(*world);
        ASSERT_TRUE(world->loadSceneNow("IntroScene"));
    }
    // The world must go first: scratch_ is declared after it and members are destroyed in reverse
    // order, so without this the directory object would be gone while the world is still alive.
    void TearDown() override { world.reset(); }

    double now() const { return world->time().unscaledTime(); }
    // Stops on the first frame at or past t, so it can end up to a frame late; the tests check a
    // little before and a little after the 20 s mark.
    void runTo(double t) {
        while (now() < t) world->frame(kDt);
    }
    // Steps a frame before it looks, so one frame runs even when the condition already holds. The
    // limit is in the world's seconds, and a condition that is never true makes this a plain wait.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        const double end = now() + seconds;
        while (now() < end) {
            world->frame(kDt);
            if (done()) return true;
        }
        return false;
    }
    /// A finger taps a corner of the screen, clear of every control.
    void tap() {
        world->input().fingerDown(1, {60, 60});
        world->frame(kDt);
        world->input().fingerUp(1);
        world->frame(kDt);
    }
    const std::string& scene() const { return world->sceneName(); }
    bool storeUntouched() const { return testsupport::fileBytes(store_) == before_; }

    std::unique_ptr<engine::World> world;

private:
    testsupport::ScratchDir scratch_{"starlance-attract"};
    const fs::path dir_ = scratch_.path();
    fs::path store_;
    std::string before_;
};

TEST_F(Title, TwentySecondsWithoutATouchStartTheDemoOfTheFirstStageUnderItsCaption) {
    runTo(19.9);
    EXPECT_EQ(scene(), "IntroScene");
    runTo(20.1);
    ASSERT_EQ(scene(), "GameScene");
    ASSERT_NE(Pilot::instance, nullptr);
    ASSERT_NE(Pilot::instance->caption, nullptr);
    EXPECT_TRUE(Pilot::instance->caption->activeInHierarchy());
    EXPECT_EQ(Pilot::instance->caption->getComponentInChildren<engine::Text>()->text(), "DEMO — tap to play");
    EXPECT_EQ(GameManager::instance->stage, 0) << "a demo plays a first game, not the stored one";
}

TEST_F(Title, ATouchPutsTheDemoOffForAnotherTwentySeconds) {
    runTo(12.0);
    tap();
    // The tap's two frames end near 12.03 s, so the next demo is due just after 32 s, between the
    // two checks.
    runTo(31.9);
    EXPECT_EQ(scene(), "IntroScene");
    runTo(32.2);
    EXPECT_EQ(scene(), "GameScene");
}

TEST_F(Title, ATapOnTheDemoPlaysFromTheStoredStageAndTheBackKeyReturnsToTheTitle) {
    // The back key has to come first: it leaves the world on the title, where the second round
    // waits for its own demo. A tap leaves it in a real game.
    for (bool backKey : {true, false}) {
        runUntil([&] { return scene() == "GameScene"; }, 25.0);
        runUntil([] { return false; }, 8.0);  // the pilot plays
        if (backKey) world->input().pressButton("Cancel");
        else tap();
        runUntil([] { return Pilot::instance == nullptr; }, 0.2);
        world->frame(kDt);  // the scene it loads
        EXPECT_EQ(Pilot::instance, nullptr) << "back key " << backKey;
        EXPECT_FALSE(world->quitRequested()) << "the back key leaves the demo, not the game";
        EXPECT_EQ(world->time().timeScale(), 1.0f);
        if (backKey) {
            EXPECT_EQ(scene(), "IntroScene");
            EXPECT_EQ(world->prefs().getInt("Stage"), 4);
            EXPECT_EQ(world->prefs().getInt("Boom"), 2);
            // A change held only in memory would not show in the file, so it is forced out before
            // the bytes are compared.
            world->prefs().flush();
            EXPECT_TRUE(storeUntouched()) << "the demo wrote nothing";
            continue;
        }
        // "tap to play": the game START would begin, at the stored stage.
        ASSERT_EQ(scene(), "GameScene");
        ASSERT_NE(GameManager::instance, nullptr);
        EXPECT_EQ(GameManager::instance->stage, 4);
        EXPECT_FLOAT_EQ(GameManager::instance->coin, 1234.0f);
    }
}

TEST_F(Title, ADemoPlaysOneStageThenTheTitleComesBackWithNothingChanged) {
    runUntil([&] { return scene() == "GameScene"; }, 25.0);
    ASSERT_TRUE(runUntil([&] { return scene() == "IntroScene"; }, 400.0));
    EXPECT_EQ(Pilot::instance, nullptr);
    const GlobalData& g = *GlobalData::instance;
    EXPECT_EQ(g.allEnemyNum, 0);
    EXPECT_EQ(g.stageScore, 0);
    EXPECT_FALSE(g.flagAdCoolTime);
    EXPECT_FALSE(g.flagAdCoolTimePop);
    EXPECT_FALSE(g.flagSoundOn) << "the stored settings still hold";
    world->prefs().flush();
    EXPECT_TRUE(storeUntouched());
    // And the title goes on as a title: the next demo after another 20 s.
    runTo(now() + 19.0);
    // One second short of the 20 s wait, counted from the return to the title.
    EXPECT_EQ(scene(), "IntroScene");
}

TEST_F(Title, SettingsSwitchedButNotConfirmedStillHoldWhenTheTitleComesBackAfterADemo) {
    // Music off and sound on, then the player walks away without OK.
    for (const char* op : {"GameConfig", "DoBGMOff", "DoSoundOn"}) {
        // The store has music on and sound off, the opposite of both switches, so settings loaded
        // again would fail both checks at the end.
        world->input().pressOperation(op);
        world->frame(kDt);
    }
    ASSERT_FALSE(GlobalData::instance->flagBGMOn);
    ASSERT_TRUE(runUntil([&] { return scene() == "GameScene"; }, 25.0));
    runUntil([] { return false; }, 3.0);
    world->input().pressButton("Cancel");
    ASSERT_TRUE(runUntil([&] { return scene() == "IntroScene"; }, 0.2));
    world->frame(kDt);  // the title's first frame
    EXPECT_FALSE(GlobalData::instance->flagBGMOn) << "the title does not load the store's settings again";
    EXPECT_TRUE(GlobalData::instance->flagSoundOn);
    ASSERT_NE(BgmManager::instance, nullptr);
    ASSERT_NE(BgmManager::instance->bgmSource, nullptr);
    EXPECT_FALSE(BgmManager::instance->bgmSource->isPlaying()) << "the title music stays off";
    world->prefs().flush();
    EXPECT_TRUE(storeUntouched()) << "still unconfirmed";
}

TEST(DemoThroughTheBinary, ATapPlaysTheStoredStageAndTheBackKeyReturnsToTheTitle) {
    struct Case {
        // The demo starts at 20 s, so input at 21.5 s falls inside it, and the run ends at 24 s.
        const char* input;
        const char* scene;  // what loads when the demo ends
        // The stored stage counts from 0, so 4 is shown as STAGE 5; null means that no stage
        // banner may follow.
        const char* banner;
    };
    for (const Case c : {Case{"21.5 touch-down 60 60\n21.6 touch-up\n", "GameScene", "STAGE 5\nSTART"},
                         Case{"21.5 back\n", "IntroScene", nullptr}}) {
        SCOPED_TRACE(c.input);
        const testsupport::ScratchDir dir("demo_tap");
        const std::string store = (dir.path() / "p.txt").string(), trace = (dir.path() / "t.jsonl").string();
        {
            engine::Prefs p(store);
            p.setInt("Stage", 4);
            ASSERT_TRUE(p.flush());
        }
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the program reads it.
        std::ofstream(dir.path() / "in.txt") << c.input;
        const Outcome o = runBinary("--headless --seed 3 --seconds 24 --prefs " + store + " --input " +
                                    (dir.path() / "in.txt").string() + " --trace " + trace);
        ASSERT_EQ(o.code, 0) << o.out;
        std::string after;  // the scene that loaded when the demo ended, and the banners after
        // Nothing counts until the trace says the demo is over, because the demo itself loads
        // GameScene and would look like the tap's result.
        bool over = false;
        for (const std::string& l : tracetest::lines(trace)) {
            if (l.find("Pilot: demo over") != std::string::npos) over = true;
            else if (over && tracetest::is(l, "scene")) after += tracetest::field(l, "name") + ";";
            else if (over && l.find("\"obj\":\"StageBanner\"") != std::string::npos)
                after += tracetest::field(l, "text") + ";";
        }
        // rfind from position 0 tests for a prefix: the first thing noted after the demo must be
        // this scene.
        EXPECT_EQ(after.rfind(c.scene, 0), 0u) << after;
        if (c.banner) EXPECT_NE(after.find(c.banner), std::string::npos) << after;
        else EXPECT_EQ(after.find("STAGE"), std::string::npos) << after;
    }
}

}  // namespace
