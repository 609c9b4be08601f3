// The stage result panel. Until the panel itself is built, opening it is logged and the
// stage is closed at once, so the next stage follows the clearing as it will after the panel.

#include "engine/World.h"
#include "src/game/GameManager.h"

void GameManager::AchieveMenuSet() {
    world().log("Result panel with the advertisement offer requested; closing the stage");
    CloseThisStage();
}

void GameManager::AchieveMenuNoAdSet() {
    world().log("Result panel requested; closing the stage");
    CloseThisStage();
}
