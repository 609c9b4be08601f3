// The charging ship: pushed at the player from rest, in every life it is handed out.

#include <gtest/gtest.h>

#include "tests/game/GameFixture.h"

TEST(Charger, EveryLifeChargesAtItsOwnSpeed) {
    GameFixture f;
    f.world.frame(0.02f);  // the controller's first frame starts the first stage
    f.ship->transform().setPosition({-2, 1.5f, 0});
    f.gm->stage = 0;
    f.gm->spawnEnd = false;
    for (int life = 0; life < 2; ++life) {
        f.gm->spawnList = {{1, "U", 3}, {1, "A", 0}};
        f.gm->spawnIndex = 0;
        GameManagerProbe::SpawnEnemy(*f.gm);
        engine::GameObject* charger = f.om->enemy15[0];
        ASSERT_TRUE(charger->activeSelf()) << life;
        auto* body = charger->getComponent<engine::Rigidbody>();
        const engine::Vec2 to = (f.ship->transform().position() - charger->transform().position()).xy();
        const engine::Vec2 want = to * (charger->getComponent<EnemyScript>()->speed / body->mass / to.length());
        EXPECT_NEAR(body->velocity().x, want.x, 1e-4f) << life;
        EXPECT_NEAR(body->velocity().y, want.y, 1e-4f) << life;
        // Its first life ends at the border while it still flies; the pool hands it out again.
        charger->setActive(false);
    }
}
