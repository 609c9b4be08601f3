#include "src/enemies/center.h"

#include "engine/World.h"
#include "src/enemies/station.h"

namespace {
constexpr float kTurn = -30.0f;  // degrees per second, as seen on screen
}  // namespace

void center::onEnable() {
    hp = 1000;
    speed = 1;
    coin = 1000;
}

void center::update() {
    // Riding on the station, the core would turn with it: its own turn undoes the station's
    // first, so that on screen it spins the other way.
    const engine::GameObject* parent = gameObject().parent();
    const float carried = parent && parent->getComponent<station>() ? station::kSpin : 0.0f;
    transform().rotate((kTurn - carried) * world().time().deltaTime());
}
