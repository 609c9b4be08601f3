// The bomb: what it hits, in which order, what it clears and what it leaves alone.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/game/GameFixture.h"

namespace {

using Fallen = std::shared_ptr<std::vector<std::string>>;

/// Notes the order in which the objects it sits on are taken out (shared, as the world's own
/// end takes them out too, after the fixture's members are gone).
class FallOrder : public engine::Behaviour {
public:
    Fallen fallen;
    void onDisable() override { fallen->push_back(gameObject().name()); }
};

struct BombFixture : GameFixture {
    engine::GameObject* flash = nullptr;
    Fallen fallen = std::make_shared<std::vector<std::string>>();

    BombFixture() {
        world.build([&] {
            flash = &world.createObject("BombEffect");
            flash->setActive(false);
        });
        ship->boomEffect = flash;
        ship->maxBoomCount = 3;
        world.frame(0.02f);  // the first frame: the stage starts, the ship holds 3 bombs
    }

    /// An object handed out by the pool of `kind`, whose fall is noted.
    engine::GameObject& take(std::string_view kind) {
        engine::GameObject* o = om->MakeObj(kind);
        EXPECT_NE(o, nullptr) << kind;
        world.build([&] { o->addComponent<FallOrder>().fallen = fallen; });
        return *o;
    }
};

TEST(Bomb, HitsRocksThenShipsInPoolOrderAndClearsEnemyBullets) {
    BombFixture f;
    // Taken out of order on purpose: the bomb walks the pools in its own order.
    const char* targets[] = {"BossBulletB", "Enemy14",  "Astroid3", "EnemyBulletA", "Enemy4",
                             "Enemy0",      "Astroid0", "Enemy15",  "EnemyBulletB"};
    for (const char* kind : targets) f.take(kind);
    engine::GameObject& boss = f.take("Enemy5");
    boss.getComponent<EnemyScript>()->hp = 500;
    engine::GameObject& shot = *f.om->MakeObj("PlayerBulletA");
    engine::GameObject& coin = *f.om->MakeObj("ItemCoin");
    const int hitsBefore = f.data->hitEnemyNum;

    f.ship->BoomButton();

    const std::vector<std::string> order{"Astroid0#0", "Astroid3#0",     "Enemy0#0",       "Enemy15#0",    "Enemy4#0",
                                         "Enemy14#0",  "EnemyBulletA#0", "EnemyBulletB#0", "BossBulletB#0"};
    EXPECT_EQ(*f.fallen, order);
    EXPECT_EQ(f.data->hitEnemyNum - hitsBefore, 6) << "every fall counted by the target's own damage step";
    EXPECT_TRUE(boss.activeSelf()) << "a boss with more than 300 hit points keeps the rest";
    EXPECT_EQ(boss.getComponent<EnemyScript>()->hp, 200.0f);
    EXPECT_TRUE(shot.activeSelf()) << "player bullets fly on";
    EXPECT_TRUE(coin.activeSelf()) << "items and coins stay";
    EXPECT_EQ(f.ship->boomCount, 2);
    EXPECT_EQ(f.gm->boomImage[2]->color.a, 0.0f);
    EXPECT_TRUE(f.flash->activeSelf());
    EXPECT_TRUE(f.shake->CameraShaking);

    f.ship->BoomButton();  // the second bomb finishes the boss, which ends the stage
    EXPECT_FALSE(boss.activeSelf());
    EXPECT_EQ(f.gm->bossStat, 2);
}

TEST(Bomb, IdleMembersAndAnInactiveStationAreLeftAlone) {
    BombFixture f;
    const ObjectManager::Pool& ships = *f.om->GetPool("Enemy1");
    const float idleHp = ships[0]->getComponent<EnemyScript>()->hp;
    f.ship->BoomButton();
    EXPECT_EQ(ships[0]->getComponent<EnemyScript>()->hp, idleHp);
    EXPECT_FALSE(f.gm->enemyStation->activeSelf());
}

TEST(Bomb, AnEmptyStockOnlyHidesTheIconsAndTheButton) {
    BombFixture f;
    engine::GameObject& rock = f.take("Astroid1");
    for (int stock : {0, -2}) {
        f.ship->boomCount = stock;
        f.gm->boomButtonSet->setActive(true);
        f.ship->BoomButton();
        EXPECT_EQ(f.ship->boomCount, 0) << stock;
        EXPECT_FALSE(f.gm->boomButtonSet->activeSelf()) << stock;
        for (engine::Image* icon : f.gm->boomImage) EXPECT_EQ(icon->color.a, 0.0f) << stock;
        EXPECT_FALSE(f.flash->activeSelf()) << stock;
        EXPECT_FALSE(f.shake->CameraShaking) << stock;
        EXPECT_TRUE(rock.activeSelf()) << stock;
        EXPECT_FALSE(f.ship->isInvoking("OffBoomEffect")) << stock;
    }
}

TEST(Bomb, TheFlashEndsOneSecondAfterTheFirstOfTwoBombs) {
    BombFixture f;
    f.ship->BoomButton();
    f.run(0.5f);
    f.ship->BoomButton();
    EXPECT_EQ(f.ship->boomCount, 1);
    f.run(0.52f);
    EXPECT_FALSE(f.flash->activeSelf());
    f.ship->BoomButton();
    f.ship->BoomButton();  // the stock is spent: the last press changes nothing but the icons
    EXPECT_EQ(f.ship->boomCount, 0);
    EXPECT_FALSE(f.gm->boomButtonSet->activeSelf());
}

}  // namespace
