// What the game scene's enemy ships are worth: every ship drops a coin of some value, and the
// special ships' coins fit their danger.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/GameFixture.h"

namespace {

/// The worth of the coin a ship of pool kind `kind` drops, as it comes out of the pool.
float coinOf(GameFixture& g, const std::string& kind) {
    engine::GameObject* o = g.om->MakeObj(kind);
    if (!o) return -1;
    const float coin = o->getComponent<EnemyScript>()->coin;
    o->setActive(false);
    return coin;
}

}  // namespace

TEST(EnemyWorth, EveryShipDropsACoinOfValueAndTheSpecialShipsByTheirDanger) {
    GameFixture g;
    for (const std::string& kind : g.gm->enemyObjs) EXPECT_GT(coinOf(g, kind), 0.0f) << kind;

    const float fighter = coinOf(g, "Enemy0"), heavy = coinOf(g, "Enemy4");
    const float charger = coinOf(g, "Enemy15"), beamShip = coinOf(g, "Enemy16"), bomber = coinOf(g, "Enemy17");
    for (float special : {charger, beamShip, bomber}) {
        EXPECT_GT(special, fighter);
        EXPECT_LT(special, heavy);
    }
    EXPECT_LT(charger, beamShip) << "ramming alone is the least danger";
    EXPECT_LT(beamShip, bomber) << "the bomber takes the ship outright";
}
