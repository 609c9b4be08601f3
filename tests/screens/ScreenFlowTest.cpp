// A run through the screens in one world: the title's panels and toggles, then a game lost
// for good, the ending screen's rewarded advertisement and the long power-ups it buys.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/Toggle.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/screens/BestRecord.h"
#include "src/screens/IntroMenuScript.h"
#include "src/shared/GlobalData.h"

namespace {

// Screens are driven in-process in steps of a sixtieth of a second: a Journey owns the world,
// sends named presses and steps frames until a scene or a moment is reached. The tests then read
// the objects on screen, the shared GlobalData and GameManager instances, and the preference
// store. The last test leaves the screens out and checks the record's rules on bare worlds.
constexpr float kDt = 1.0f / 60.0f;

/// The game from its first scene, with an in-memory store.
struct Journey {
    std::unique_ptr<engine::World> world;
    Journey() {
        engine::World::Options options;
        options.seed = 4;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow(engine::SceneRegistry::first()));
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kDt);
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: 3.2 seconds give 192.5 and so
    // 192 frames, even if the product falls a hair short.
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    // The frame after the press lets it take effect, so the caller can check the outcome at once.
    void press(const char* op) {
        world->input().pressOperation(op);
        frames(1);
    }
    /// Runs until the scene `name` is loaded; false after `limit` seconds.
    bool until(const std::string& name, double limit) {
        // The name is compared before each step, so a scene already loaded costs no frame; a limit
        // of 7.5 allows at most 450.
        for (int i = 0; i < limit * 60 && world->sceneName() != name; ++i) frames(1);
        return world->sceneName() == name;
    }
    // A carrier that is not found reads as off; one that is found must have a Toggle, which is
    // read directly.
    bool on(const char* carrier) const {
        engine::GameObject* o = world->find(carrier);
        return o && o->getComponent<engine::Toggle>()->isOn();
    }
};

TEST(ScreenFlow, TheSettingsPanelShowsTheSettingsAndExactlyOneOfEachPairIsOn) {
    Journey r;
    EXPECT_EQ(r.world->sceneName(), "IntroScene");
    r.press("GameConfig");
    EXPECT_EQ(r.world->find("MainMenuSet"), nullptr);
    // Without the panel the "off" checks below would pass by themselves, so its presence is
    // asserted first.
    ASSERT_NE(r.world->find("ConfigMenuSet"), nullptr);
    for (const char* on : {"DoBGMOn", "DoSoundOn", "DoVibrationOn"}) EXPECT_TRUE(r.on(on)) << on;
    for (const char* off : {"DoBGMOff", "DoSoundOff", "DoVibrationOff"}) EXPECT_FALSE(r.on(off)) << off;

    r.press("DoSoundOff");
    EXPECT_FALSE(GlobalData::instance->flagSoundOn);
    EXPECT_TRUE(r.on("DoSoundOff"));
    EXPECT_FALSE(r.on("DoSoundOn"));
    r.press("DoSoundOff");  // the chosen one stays chosen
    EXPECT_TRUE(r.on("DoSoundOff"));
    r.press("ConfigOK");
    EXPECT_EQ(r.world->prefs().getInt("Sound"), 0);

    // Opened again, the panel shows what the run holds.
    r.press("GameConfig");
    EXPECT_FALSE(r.on("DoSoundOn"));
    EXPECT_TRUE(r.on("DoBGMOn"));
}

TEST(ScreenFlow, ALostGameEndsOnTheEndingScreenWhoseRewardLengthensTheNextStagesPowerUps) {
    Journey r;
    r.world->prefs().setFloat("BestScore", 50.0f);  // a record from an earlier game
    r.press("ButtonStart");
    ASSERT_TRUE(r.until("GameScene", 1));
    r.seconds(1);
    GameManager& gm = *GameManager::instance;
    EXPECT_EQ(gm.maxShieldTime, 20.0f);
    gm.AddScore(120);
    PlayerScript& ship = *gm.player->getComponent<PlayerScript>();
    ship.life = 1;
    ship.isRespawnTime = false;
    // With one life left, this loss ends the game, and the ending screen has to follow within 9
    // seconds.
    ship.PlayerDestroy();
    ASSERT_TRUE(r.until("EndScene", 9));
    const BestRecord best = BestRecord::Load(r.world->prefs());
    EXPECT_EQ(best.score, 120.0f) << "the last stage's points count";
    // Stages are stored from 0, so this is the one a record line shows as STAGE 1.
    EXPECT_EQ(best.stage, 0);

    r.seconds(3.2);
    // The outcome is queued before the press, so it is waiting when the advertisement needs it.
    r.world->input().queueAdOutcome("earn");
    r.press("UserChoseToWatchAd");
    r.frames(2);
    EXPECT_TRUE(GlobalData::instance->flagRewardItems);
    EXPECT_EQ(r.world->find("EndMenu"), nullptr) << "hidden while the reward is handed out";
    ASSERT_TRUE(r.until("GameScene", 7.5));
    r.frames(1);
    // `gm` was taken in the first GameScene, so the instance is read again here; 40 is twice the
    // 20 seen before the reward.
    EXPECT_EQ(GameManager::instance->maxShieldTime, 40.0f);
    EXPECT_EQ(GameManager::instance->maxLaserBlueTime, 40.0f);
    EXPECT_EQ(GameManager::instance->maxLaserRedTime, 40.0f);
}

TEST(BestRecord, OnlyAHigherScoreOrAFurtherStageIsWritten) {
    struct Case {
        float storedScore;
        int storedStage;
        float score;
        int stage;
        bool written;
        float bestScore;
        int bestStage;
    };
    // Score and stage are judged apart: a stored {100, 3} and a run of 50 and 5 keep the 100 and
    // move the stage to 5. Negative stored values load as 0. The product 1e30f * 1e30f overflows
    // to infinity, which is not taken as a score, yet stage 1 is still written.
    const Case cases[] = {
        {0, 0, 0, 0, false, 0, 0},     {100, 3, 50, 2, false, 100, 3}, {100, 3, 150, 2, true, 150, 3},
        {100, 3, 50, 5, true, 100, 5}, {-7, -2, 0, 0, false, 0, 0},    {0, 0, 1e30f * 1e30f, 1, true, 0, 1},
    };
    for (const Case& c : cases) {
        engine::World w;
        w.prefs().setFloat("BestScore", c.storedScore);
        w.prefs().setInt("BestStage", c.storedStage);
        EXPECT_EQ(BestRecord::Note(w.prefs(), c.score, c.stage), c.written);
        const BestRecord best = BestRecord::Load(w.prefs());
        EXPECT_EQ(best.score, c.bestScore);
        EXPECT_EQ(best.stage, c.bestStage);
    }
    engine::World fresh;
    EXPECT_EQ(BestRecord::Load(fresh.prefs()).Line(), "");
    BestRecord::Note(fresh.prefs(), 1234567.0f, 41);
    EXPECT_EQ(BestRecord::Load(fresh.prefs()).Line(), "BEST 1,234,567   \u00b7   FURTHEST STAGE 42");
}

}  // namespace
