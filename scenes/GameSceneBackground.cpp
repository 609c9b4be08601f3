// The game scene's scenery: the scrolling space and the decorations each stage re-rolls.

#include "engine/render/Camera.h"
#include "scenes/Background.h"
#include "scenes/GameSceneSections.h"

namespace scenes::game {

void addScenery(engine::World& w, Parts& parts) {
    const BackgroundParts bg = buildBackground(w, *parts.camera, true);
    parts.background = bg.rows;
    parts.randomBG = bg.randomBG;
}

}  // namespace scenes::game
