// What touches the ship: pick-ups, ramming, lasers and enemy bullets, under invulnerability
// and the shield; the life check, the last life and the bomber's detonation.

#include <gtest/gtest.h>

#include "player/CombatFixture.h"

using namespace combat_test;

namespace {

/// A ship past its invulnerability, in a world with a contact of each tag at hand.
struct ShipWorld : CombatWorld {
    // Built after the CombatWorld base, so the controller and the pools that makeShip hands to the
    // ship already exist.
    PlayerScript& ship = makeShip();
    // Unbeatable() works as a switch: activation leaves the ship invulnerable, this first call
    // turns that off, and a test that calls it again turns it back on.
    ShipWorld() { ship.Unbeatable(); }  // ends the respawn invulnerability at once

    // The contact has a tag and a collider but no behaviour, so whatever happens to it is decided
    // by the ship's own trigger hook.
    engine::GameObject& contact(const std::string& tag) { return spawn(tagged(tag), {-5, 0, 0}); }
};

}  // namespace

TEST(PlayerContact, DamageByTagUnderInvulnerabilityAndShield) {
    struct Case {
        const char* tag;
        bool invulnerable, shield;
        int bossStat;
        int hull;  // afterwards (0 means the ship is destroyed and a life lost)
        bool contactRemoved;
    };
    // The rows differ by source of protection. The shield stops rams and bullets but not the
    // laser, while invulnerability stops the laser too. bossStat 2 disarms EnemyShotBoss, which
    // then stays active, yet a plain EnemyShot still costs one hull point.
    const Case cases[] = {
        {"Asteroid", false, false, 0, 0, true},
        {"Asteroid", true, false, 0, 20, false},
        {"Asteroid", false, true, 0, 20, false},
        {"Enemy", false, false, 0, 0, true},
        {"Boss", false, false, 0, 0, true},
        {"Enemy", false, true, 0, 20, false},
        {"Boss1", false, false, 1, 0, false},
        {"Station", false, false, 1, 0, false},
        {"Boss1", true, false, 1, 20, false},
        {"Laser", false, true, 0, 0, false},
        {"Laser", true, false, 0, 20, false},
        {"EnemyShot", false, false, 0, 19, true},
        {"EnemyShot", false, true, 0, 20, false},
        {"EnemyShot", true, false, 0, 20, false},
        {"EnemyShot", false, false, 2, 19, true},
        {"EnemyShotBoss", false, false, 1, 19, true},
        {"EnemyShotBoss", false, false, 2, 20, false},
        {"Player", false, false, 0, 20, false},
    };
    for (const Case& c : cases) {
        // Each row needs its own world, because a destroyed ship stays inactive and Unbeatable()
        // would otherwise flip the state left by the row before.
        ShipWorld w;
        if (c.invulnerable) w.ship.Unbeatable();
        w.gm->flagShieldTime = c.shield;
        // Nothing overwrites this afterwards: the fixture disables the controller, and no frame
        // runs before the checks.
        w.gm->bossStat = c.bossStat;
        engine::GameObject& other = w.contact(c.tag);
        // Calls the hook directly instead of waiting for physics, so exactly one contact is
        // handled.
        CombatWorld::touch(w.ship, other);
        const std::string what = std::string(c.tag) + (c.invulnerable ? " invulnerable" : "") +
                                 (c.shield ? " shield" : "") + " bossStat " + std::to_string(c.bossStat);
        EXPECT_EQ(w.ship.protectCount, c.hull) << what;
        // The bar shows hull over 20 as a float: 19 gives 0.95. An integer divisor would turn 19
        // into 0.
        EXPECT_FLOAT_EQ(w.ship.healthBarFill->fillAmount, c.hull / 20.0f) << what;
        EXPECT_EQ(w.ship.gameObject().activeSelf(), c.hull > 0) << what;
        EXPECT_EQ(w.ship.life, c.hull > 0 ? 3 : 2) << what;
        // Removal means deactivation, so the reference to the contact can still be read here.
        EXPECT_EQ(!other.activeSelf(), c.contactRemoved) << what;
    }
}

// Three worlds are used because each ram or laser hit brings the ship down. Only a contact that is
// removed counts as a kill: the asteroid adds one, Boss1 none.
TEST(PlayerContact, RammingCountsTheKillAndLogsAsteroids) {
    ShipWorld w;
    CombatWorld::touch(w.ship, w.contact("Asteroid"));
    EXPECT_EQ(w.data->hitEnemyNum, 1);
    // logged() compares whole lines, so the text has to match the ship's message letter for
    // letter.
    EXPECT_TRUE(w.logged("Ateroid"));
    ShipWorld w2;
    CombatWorld::touch(w2.ship, w2.contact("Boss1"));
    EXPECT_EQ(w2.data->hitEnemyNum, 0) << "the stage boss is left in place";
    ShipWorld w3;
    CombatWorld::touch(w3.ship, w3.contact("Laser"));
    EXPECT_TRUE(w3.logged("Laser Hit!!!"));
}

TEST(PlayerContact, TwentyBulletsTakeALifeAndTheLastLifeEndsTheGame) {
    ShipWorld w;
    // With one life left, the loss below takes the count to 0 and runs the end of the game instead
    // of leaving lives to play.
    w.ship.life = 1;
    for (int i = 1; i <= 20; ++i) {
        // A new bullet each time, since a bullet that hits is deactivated.
        CombatWorld::touch(w.ship, w.contact("EnemyShot"));
        if (i == 1) {
            EXPECT_FLOAT_EQ(w.ship.healthBarFill->fillAmount, 19.0f / 20.0f);
        }
        // Hull starts at 20 and drops by one per bullet: after the 19th it is 1 and the ship still
        // flies, and the 20th brings it to 0.
        EXPECT_EQ(w.ship.gameObject().activeSelf(), i < 20) << i;
    }
    EXPECT_EQ(w.ship.life, 0);
    EXPECT_FLOAT_EQ(w.gm->energy, 0.0f);
    EXPECT_FALSE(w.boomButton->activeSelf());
}

TEST(PlayerPickUp, ItemsAndTheirBonuses) {
    struct Case {
        const char* name;
        const char* tag;
        bool shield, red, blue;
        int bossStat;
        int boomCount;
        float score;  // added to the controller's score
        bool bonus;  // 100 to stageScore as well
    };
    // A power-up that can't be used pays 100 instead: a shield on top of a shield, a laser during
    // a boss fight or while either laser runs, a bomb at full stock. One that takes effect pays
    // nothing.
    const Case cases[] = {
        {"shield", "ItemSH", false, false, false, 0, 3, 0, false},
        {"shield while shielded", "ItemSH", true, false, false, 0, 3, 100, true},
        {"blue laser", "ItemBL", false, false, false, 0, 3, 0, false},
        {"blue laser in a boss fight", "ItemBL", false, false, false, 1, 3, 100, true},
        {"red laser while red runs", "ItemRL", false, true, false, 0, 3, 100, true},
        {"red laser while blue runs", "ItemRL", false, false, true, 0, 3, 100, true},
        {"bomb at full stock", "ItemR", false, false, false, 0, 3, 100, true},
        {"bomb below full stock", "ItemR", false, false, false, 0, 2, 0, false},
        {"rocket", "ItemE", false, false, false, 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        ShipWorld w;
        w.gm->flagShieldTime = c.shield;
        w.gm->flagLaserRedTime = c.red;
        w.gm->flagLaserBlueTime = c.blue;
        w.gm->bossStat = c.bossStat;
        w.ship.boomCount = c.boomCount;
        // The score is compared as a difference, so the test doesn't depend on the value the
        // controller starts with.
        const float scoreBefore = w.gm->coin;
        engine::GameObject& item = w.contact(c.tag);
        CombatWorld::touch(w.ship, item);
        EXPECT_FALSE(item.activeSelf()) << c.name;
        EXPECT_FLOAT_EQ(w.gm->coin - scoreBefore, c.score) << c.name;
        EXPECT_EQ(w.data->stageScore, c.bonus ? 100 : 0) << c.name;
        // Only the row that starts with 2 bombs gains one, reaching the limit of 3 set by
        // makeShip. A full stock stays at 3.
        EXPECT_EQ(w.ship.boomCount, c.boomCount == 2 ? 3 : c.boomCount) << c.name;
        EXPECT_TRUE(w.ship.gameObject().activeSelf()) << c.name;
    }
}

TEST(PlayerPickUp, PowerUpsStartTheirTimers) {
    struct Case {
        const char* tag;
        // A pointer to member lets one loop check a different controller flag in each row.
        bool GameManager::*flag;
    };
    const Case cases[] = {{"ItemE", &GameManager::flagRocketTime},
                          {"ItemSH", &GameManager::flagShieldTime},
                          {"ItemBL", &GameManager::flagLaserBlueTime},
                          {"ItemRL", &GameManager::flagLaserRedTime}};
    for (const Case& c : cases) {
        // A shared world would spoil the last row: with the blue laser still running, the red one
        // would pay a bonus and leave its flag unset.
        ShipWorld w;
        CombatWorld::touch(w.ship, w.contact(c.tag));
        // The dot binds tighter than ->*, so c.flag is read first and then applied to the
        // controller.
        EXPECT_TRUE(w.gm->*c.flag) << c.tag;
    }
}

TEST(PlayerPickUp, ACoinAddsItsWorthAndItsWholePartToTheStage) {
    ShipWorld w;
    // Taken from the pool because the ship reads the worth from a CoinScript, which a plain tagged
    // contact lacks.
    engine::GameObject* coin = w.pools->MakeObj("ItemCoin");
    coin->getComponent<CoinScript>()->coinSize = 12.7f;
    const float before = w.gm->coin;
    CombatWorld::touch(w.ship, *coin);
    EXPECT_FLOAT_EQ(w.gm->coin - before, 12.7f);
    // The fraction is cut off, not rounded: 12.7 adds 12 to the stage score, while the
    // controller's score gets the full 12.7.
    EXPECT_EQ(w.data->stageScore, 12);
    EXPECT_FALSE(coin->activeSelf());
}

TEST(PlayerDestroy, TheBomberCostsALifeUnlessInvulnerable) {
    constexpr std::string_view kBang = "\"clip\":\"explosion\"";
    {
        ShipWorld w;
        w.recordTrace();
        // Sound is switched on so that a count of zero below can be put down to invulnerability
        // and not to the setting.
        w.data->flagSoundOn = true;
        w.ship.Unbeatable();
        w.ship.PlayerDestroy();
        EXPECT_TRUE(w.ship.gameObject().activeSelf());
        EXPECT_EQ(w.ship.life, 3);
        EXPECT_EQ(w.ship.protectCount, 20);
        // traced() closes the recording before it counts, so it comes after everything that should
        // be heard.
        EXPECT_EQ(w.traced("audio", kBang), 0) << "not even the sound";
    }
    {
        ShipWorld w;
        w.recordTrace();
        w.data->flagSoundOn = true;
        w.gm->flagShieldTime = true;  // no protection from the detonation
        w.ship.PlayerDestroy();
        EXPECT_FALSE(w.ship.gameObject().activeSelf());
        EXPECT_EQ(w.ship.life, 2);
        EXPECT_EQ(w.ship.protectCount, 0);
        w.ship.PlayerDestroy();  // already down: nothing more is lost, but it still sounds
        EXPECT_EQ(w.ship.life, 2);
        // Two calls, two sounds: the first destroys the ship, the second finds it already
        // inactive.
        EXPECT_EQ(w.traced("audio", kBang), 2);
    }
}

TEST(PlayerContact, VibratesATenthOfASecondOnlyWithVibrationOn) {
    struct Case {
        const char* tag;  // nullptr: the bomber's detonation
        bool vibrationOn;
        int vibrations;
    };
    // Rows with vibration on show which contacts vibrate at all: an asteroid ram and an item
    // don't, even then. The rest repeat the vibrating contacts with the setting off.
    const Case cases[] = {
        {"Enemy", true, 1},  {"Boss1", true, 1},      {"Laser", true, 1},  {"EnemyShot", true, 1},
        {nullptr, true, 1},  {"Asteroid", true, 0},   {"Item", true, 0},   {"Enemy", false, 0},
        {"Laser", false, 0}, {"EnemyShot", false, 0}, {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        ShipWorld w;
        w.recordTrace();
        w.data->flagVibrationOn = c.vibrationOn;
        // The null check has to come first, because contact() takes a std::string and building one
        // from a null pointer is undefined.
        if (c.tag) CombatWorld::touch(w.ship, w.contact(c.tag));
        else w.ship.PlayerDestroy();
        const std::string what = std::string(c.tag ? c.tag : "bomber") + (c.vibrationOn ? " on" : " off");
        EXPECT_EQ(w.traced("vibrate"), c.vibrations) << what;
        // The first count takes every vibration and this one only those with the 100 ms text.
        // Equal counts show that no vibration of another length slipped in.
        EXPECT_EQ(w.traced("vibrate", "\"ms\":100"), c.vibrations) << what;
    }
}

TEST(PlayerDamage, TheFlashEndsATenthOfASecondAfterTheFirstHit) {
    ShipWorld w;
    const engine::Sprite* normal = engine::Sprites::get(w.world, "player");
    const engine::Sprite* hit = engine::Sprites::get(w.world, "player_hit");
    // If both names gave the same sprite, the checks below could not tell a flash from no flash.
    ASSERT_NE(normal, hit);
    // Index 0 is the normal look and index 1 the one shown after a hit.
    w.ship.sprites = {normal, hit};
    w.ship.playerSpriteRenderer->sprite = normal;
    CombatWorld::touch(w.ship, w.contact("EnemyShot"));
    EXPECT_EQ(w.ship.playerSpriteRenderer->sprite, hit);
    w.run(1, 0.05f);
    CombatWorld::touch(w.ship, w.contact("EnemyShot"));
    // Now 0.105 s have passed since the first hit but only 0.055 s since the second. The normal
    // sprite is back, so a hit during the flash doesn't extend it.
    w.run(1, 0.055f);
    EXPECT_EQ(w.ship.playerSpriteRenderer->sprite, normal);
}
