// BossCheck: the game scene as it is, but each stage skips its waves and sends its own boss
// at once, and the ship cannot be hurt, so that a boss's or the station's whole fight can be
// watched. The stored stage picks the boss: a store at stage index 10 meets the station.

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "scenes/GameSceneSections.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"

namespace {

using namespace engine;

/// Moves every stage's schedule on to its boss entry and keeps the ship unharmed.
class BossCheckDirector : public Behaviour {
public:
    GameManager* gm = nullptr;
    PlayerScript* ship = nullptr;

    void update() override {
        ship->isRespawnTime = true;
        const auto last = static_cast<std::int32_t>(gm->spawnList.size()) - 1;
        if (gm->spawnEnd || last < 0 || gm->spawnIndex >= last) return;
        gm->spawnIndex = last;
        gm->maxSpawnDelay = gm->spawnList.back().delay;
    }
};

}  // namespace

namespace scenes {

void buildBossCheck(engine::World& w) {
    const scenes::game::Parts parts = scenes::game::buildGameScene(w);
    auto& director = w.createObject("BossCheck").addComponent<BossCheckDirector>();
    director.gm = parts.gm;
    director.ship = parts.ship;
}

}  // namespace scenes
