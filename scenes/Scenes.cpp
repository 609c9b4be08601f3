#include "scenes/Scenes.h"

#include "engine/SceneRegistry.h"
#include "scenes/GameSceneSections.h"

namespace scenes {

void registerScenes() {
    using engine::SceneRegistry;
    // The order is the one --list-scenes shows; the first is where a run starts by default.
    SceneRegistry::add("IntroScene", &intro::buildIntroScene);
    SceneRegistry::add("GameScene", [](engine::World& w) { game::buildGameScene(w); });
    SceneRegistry::add("EndScene", &ending::buildEndScene);
    SceneRegistry::add("RenderCheck", &buildRenderCheck);
    SceneRegistry::add("UiCheck", &buildUiCheck);
    SceneRegistry::add("ArtSheet", &buildArtSheet);
    SceneRegistry::add("PlatformDemo", &buildPlatformDemo);
    SceneRegistry::add("BossCheck", &buildBossCheck);
}

}  // namespace scenes
