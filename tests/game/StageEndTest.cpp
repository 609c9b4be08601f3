// Closing a stage: the next index, the stage start 2 s later, and the ship's return.

#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

namespace {

TEST(CloseThisStage, AdvancesOneStageAndWrapsAfterTheLastShown) {
    struct Case {
        std::int32_t from, to;
        std::size_t scheduleSize;  // the first stage's own schedule, or a generated one
    };
    for (const Case& c : {Case{0, 1, 51}, Case{997, 998, 51}, Case{998, 0, 53}, Case{5000, 0, 53}}) {
        GameFixture f;
        f.world.frame(0.02f);
        f.gm->stage = c.from;
        f.gm->bossStat = 3;
        f.gm->CloseThisStage();
        f.gm->CloseThisStage();  // a second press before the next stage starts changes nothing
        EXPECT_EQ(f.gm->stage, c.to) << c.from;
        EXPECT_FALSE(f.gm->spawnReady);
        f.run(1.9f);
        EXPECT_EQ(f.gm->bossStat, 3) << "the next stage starts 2 s later";
        f.run(0.2f);
        EXPECT_EQ(f.gm->bossStat, 0) << c.from;
        EXPECT_EQ(f.gm->spawnList.size(), c.scheduleSize) << c.from;
        EXPECT_EQ(f.world.prefs().getInt("Stage", -1), c.to) << "saved at the start";
    }
}

TEST(CloseThisStage, TheShipComesBackOnlyWithALifeLeft) {
    for (int life : {0, 2}) {
        GameFixture f;
        f.world.frame(0.02f);
        f.ship->life = life;
        f.ship->isStageFinish = true;
        f.ship->gameObject().setActive(false);
        f.gm->CloseThisStage();
        f.run(2.04f);
        EXPECT_EQ(f.ship->gameObject().activeSelf(), life > 0) << life;
        EXPECT_EQ(f.ship->isStageFinish, life == 0) << life;
    }
}

}  // namespace
