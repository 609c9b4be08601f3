/*
 * Tests the game controller inside the real game scene: loading and saving progress, starting a
 * stage, timed power-ups, and the icons and texts. Progress is placed in the world's preferences
 * first, because GameInfoLoad() and the first frame read it from there. Tests that call the steps
 * directly can look at the state between loading and StageStart(), while those that run a frame
 * get both at once. Each case uses a new fixture so that no progress or timer carries over.
 */
#include "src/game/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/GameFixture.h"

namespace {

TEST(GameManager, FirstRunStartsTheFirstStageAndWritesProgressAtOnce) {
    GameFixture f;
    engine::Prefs& prefs = f.world.prefs();
    f.gm->GameInfoLoad();
    EXPECT_EQ(f.gm->stage, 0);
    EXPECT_EQ(f.gm->coin, 0.0f);
    EXPECT_EQ(f.ship->boomCount, 3);
    EXPECT_EQ(f.ship->power, 1);
    // The default of -1 tells a stored zero from a missing entry, so this proves that the value
    // was written.
    EXPECT_EQ(prefs.getInt("Stage", -1), 0);
    EXPECT_EQ(prefs.getFloat("Score", -1), 0.0f);
    EXPECT_EQ(prefs.getInt("Boom"), 3);
    EXPECT_EQ(prefs.getInt("Power"), 1);
}

TEST(GameManager, LoadedProgressIsKeptInItsRanges) {
    struct Case {
        std::int32_t stage;
        float score;
        std::int32_t boom, power;
        std::int32_t wantStage;
        float wantScore;
        int wantBoom, wantPower;
    };
    // A negative stage or score becomes 0. Bombs outside 0 to 3 become 3, and power outside 0 to 6
    // becomes 1, so a power of 7 loads as 1 and not as 6. Zero is a valid value for both and is
    // kept.
    const Case cases[] = {
        {5, 1234.5f, 2, 6, 5, 1234.5f, 2, 6}, {-4, -10.5f, 3, 7, 0, 0.0f, 3, 1}, {0, 0.0f, 7, 0, 0, 0.0f, 3, 0},
        {1, 10.0f, -1, -1, 1, 10.0f, 3, 1},   {2, 5.0f, 0, 5, 2, 5.0f, 0, 5},
    };
    for (const Case& c : cases) {
        GameFixture f;
        engine::Prefs& prefs = f.world.prefs();
        prefs.setInt("Stage", c.stage);
        prefs.setFloat("Score", c.score);
        prefs.setInt("Boom", c.boom);
        prefs.setInt("Power", c.power);
        f.gm->GameInfoLoad();
        EXPECT_EQ(f.gm->stage, c.wantStage) << c.stage;
        EXPECT_EQ(f.gm->coin, c.wantScore) << c.score;
        EXPECT_EQ(f.ship->boomCount, c.wantBoom) << c.boom;
        EXPECT_EQ(f.ship->power, c.wantPower) << c.power;
        // The bomb icons follow the loaded count.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.gm->boomImage[static_cast<std::size_t>(i)]->color.a, i < c.wantBoom ? 1.0f : 0.0f);
    }
}

TEST(GameManager, StoreWithStageButNoPowerLoadsPowerZero) {
    GameFixture f;
    // A stored stage marks a game in progress, so the missing entries read as 0 and do not get the
    // first run's 3 bombs and power of 1.
    f.world.prefs().setInt("Stage", 3);
    f.gm->GameInfoLoad();
    EXPECT_EQ(f.ship->power, 0);
    EXPECT_EQ(f.ship->boomCount, 0);
}

TEST(GameManager, StageStartCapsPowerRefillsBombsAndShowsTheBanner) {
    GameFixture f;
    engine::Prefs& prefs = f.world.prefs();
    prefs.setInt("Stage", 0);
    prefs.setFloat("Score", 1500.4f);
    prefs.setInt("Boom", 1);
    prefs.setInt("Power", 5);
    f.world.frame(0.02f);  // the first frame loads and starts the stage
    // The stored 5 is within the range that loading accepts; it is the stage start that lowers it
    // to 3 and saves it again.
    EXPECT_EQ(f.ship->power, 3);
    EXPECT_EQ(prefs.getInt("Power"), 3);
    EXPECT_EQ(f.ship->boomCount, 3);
    EXPECT_EQ(prefs.getInt("Boom"), 3);
    EXPECT_EQ(prefs.getFloat("Score", -1), 1500.4f);  // the score stays a real number
    EXPECT_EQ(prefs.getInt("Stage", -1), 0);
    EXPECT_EQ(f.gm->energy, 3.0f);
    EXPECT_TRUE(f.gm->boomButtonSet->activeSelf());
    EXPECT_EQ(f.gm->spawnList.size(), 53u);  // the first stage's own schedule
    EXPECT_EQ(f.gm->spawnList.back().type, "K");
    EXPECT_FALSE(f.gm->spawnReady);
    // With the first frame this makes 2.92 seconds, and the next run takes it to 3.12, so spawning
    // opens around three seconds after the stage starts.
    f.run(2.9f);
    EXPECT_FALSE(f.gm->spawnReady);
    f.run(0.2f);
    EXPECT_TRUE(f.gm->spawnReady);
}

TEST(GameManager, StageStartShowsTheRefilledBombsWhateverWasStored) {
    GameFixture f;
    f.world.prefs().setInt("Stage", 2);
    f.world.prefs().setInt("Boom", 0);
    f.gm->GameInfoLoad();
    // Loading alone leaves no bombs and hides the button. This checks the state that StageStart()
    // has to undo.
    EXPECT_FALSE(f.gm->boomButtonSet->activeSelf());
    f.gm->StageStart();
    EXPECT_EQ(f.ship->boomCount, 3);
    EXPECT_TRUE(f.gm->boomButtonSet->activeSelf());
    for (engine::Image* icon : f.gm->boomImage) EXPECT_EQ(icon->color.a, 1.0f);
    // This stage has no schedule of its own, and the log line below confirms that one was
    // generated, once.
    EXPECT_EQ(f.gm->spawnList.size(), 51u);
    EXPECT_EQ(f.count("Random Spawn!!!"), 1);
}

TEST(GameManager, PowerUpsReplaceEachOtherAndRunOutOnTime) {
    struct Case {
        const char* name;
        bool reward;
        float beamSeconds;
    };
    for (const Case& c : {Case{"plain stage", false, 20}, Case{"after a watched reward", true, 40}}) {
        GameFixture f;
        // Set before the first frame, since that frame works out the time limits. The reward
        // doubles the beam and shield times from 20 to 40 seconds and leaves the rocket at 60.
        f.data->flagRewardItems = c.reward;
        f.world.frame(0.02f);
        EXPECT_EQ(f.gm->maxLaserRedTime, c.beamSeconds) << c.name;
        EXPECT_EQ(f.gm->maxShieldTime, c.beamSeconds) << c.name;
        EXPECT_EQ(f.gm->maxRocketTime, 60.0f);

        f.gm->InitLaserBlueTime();
        EXPECT_TRUE(f.gm->laserBlue->activeSelf());
        f.gm->InitRocketTime();  // one weapon slot: the beam ends at once
        EXPECT_FALSE(f.gm->flagLaserBlueTime);
        EXPECT_FALSE(f.gm->laserBlue->activeSelf());
        f.gm->InitLaserRedTime();
        EXPECT_FALSE(f.gm->flagRocketTime);
        EXPECT_TRUE(f.gm->laserRed->activeSelf());
        EXPECT_TRUE(f.gm->toggleDelay);
        // The shield does not share the weapon slot: the red beam started just before it keeps
        // running.
        f.gm->InitShieldTime();
        EXPECT_TRUE(f.gm->shield->activeSelf());

        // Beam and shield started together with equal limits, so one pair of runs brackets both:
        // still on 0.1 seconds before the limit, off 0.1 seconds after it.
        f.run(c.beamSeconds - 0.1f);
        EXPECT_TRUE(f.gm->flagLaserRedTime) << c.name;
        f.run(0.2f);
        EXPECT_FALSE(f.gm->flagLaserRedTime) << c.name;
        EXPECT_FALSE(f.gm->laserRed->activeSelf());
        EXPECT_FALSE(f.gm->toggleDelay);
        EXPECT_FALSE(f.gm->flagShieldTime);
        EXPECT_FALSE(f.gm->shield->activeSelf());
    }
}

TEST(GameManager, EarlyStopsLeaveTheRocketAndElapsedTimes) {
    GameFixture f;
    f.gm->InitRocketTime();
    // Switched on by hand after the rocket, because InitRocketTime() would have ended a beam that
    // was started before it.
    f.gm->flagLaserBlueTime = true;
    f.gm->laserBlue->setActive(true);
    f.gm->laserRedTime = 4;
    f.gm->toggleDelay = true;
    GameManagerProbe::LaserAttackStop(*f.gm);
    EXPECT_TRUE(f.gm->flagRocketTime);
    EXPECT_FALSE(f.gm->laserBlue->activeSelf());
    // Stopping the beams hides them but leaves the red beam's elapsed time and the firing toggle
    // as they were.
    EXPECT_EQ(f.gm->laserRedTime, 4.0f);
    EXPECT_TRUE(f.gm->toggleDelay);
    f.gm->InitShieldTime();
    f.gm->shieldTime = 3;
    GameManagerProbe::disableShield(*f.gm);
    EXPECT_FALSE(f.gm->shield->activeSelf());
    // Unlike the beam stop, this one also sets the elapsed time back to zero.
    EXPECT_EQ(f.gm->shieldTime, 0.0f);
}

TEST(GameManager, IconsShowTheCountsAndTheBombButtonFollows) {
    struct Case {
        int n;
        int shown;
        bool button;
    };
    // Icons show the count held between 0 and 3, but the button is hidden for exactly 0. That is
    // why -1 shows no icons and still has the button.
    for (const Case& c : {Case{0, 0, false}, Case{2, 2, true}, Case{3, 3, true}, Case{-1, 0, true}, Case{5, 3, true}}) {
        GameFixture f;
        f.gm->UpdateLifeIcon(c.n);
        f.gm->UpdateBoomIcon(c.n);
        for (int i = 0; i < 3; ++i) {
            // A hidden icon is one with zero alpha; the image itself is not checked for being
            // active.
            EXPECT_EQ(f.gm->lifeImage[static_cast<std::size_t>(i)]->color.a, i < c.shown ? 1.0f : 0.0f) << c.n;
            EXPECT_EQ(f.gm->boomImage[static_cast<std::size_t>(i)]->color.a, i < c.shown ? 1.0f : 0.0f) << c.n;
        }
        EXPECT_EQ(f.gm->boomButtonSet->activeSelf(), c.button) << c.n;
    }
}

TEST(GameManager, ScoreAndStageTextsUseGroupedWholeNumbers) {
    GameFixture f;
    f.gm->AddScore(99.6f);
    EXPECT_EQ(f.gm->coin, 99.6f);
    // Only the text is rounded. The field keeps 99.6, so the next addition makes 1333.6, shown as
    // "1,334"; adding to the rounded 100 would give the same text, which is why the field is
    // checked above.
    EXPECT_EQ(f.gm->scoreText->text(), "100");
    f.gm->AddScore(1234.0f);
    EXPECT_EQ(f.gm->scoreText->text(), "1,334");
    // Stages count from 0 inside and from 1 on screen.
    f.gm->stage = 998;
    f.gm->StageUpdate();
    EXPECT_EQ(f.gm->stageText->text(), "STAGE 999");
    // Energy stops at zero and carries no debt, so the following call with 2 ends at exactly 2.
    f.gm->CheckEnergy(-2);
    EXPECT_EQ(f.gm->energy, 0.0f);
    f.gm->CheckEnergy(2);
    EXPECT_EQ(f.gm->energy, 2.0f);
}

}  // namespace
