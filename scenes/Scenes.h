#pragma once
/// Every scene of the game, and the one call that offers them to the runner.

namespace engine {
class World;
}

namespace scenes {

/// Adds every scene of the game to the engine's scene registry, the title scene first. The
/// app calls it before a run starts, as do the test and benchmark programs that load
/// scenes; calling it again changes nothing.
void registerScenes();

namespace intro {
/// "IntroScene": the title screen.
void buildIntroScene(engine::World& w);
}  // namespace intro
namespace ending {
/// "EndScene": the ending screen after the last life.
void buildEndScene(engine::World& w);
}  // namespace ending
/// "RenderCheck": sprites, colours and sorting on one screen.
void buildRenderCheck(engine::World& w);
/// "UiCheck": every kind of control of the canvas.
void buildUiCheck(engine::World& w);
/// "ArtSheet": every sprite with its name, a page at a time.
void buildArtSheet(engine::World& w);
/// "PlatformDemo": sprites, text, controls, sound and a simulated advertisement.
void buildPlatformDemo(engine::World& w);
/// "BossCheck": the game with every stage's waves skipped and the ship unharmed.
void buildBossCheck(engine::World& w);

}  // namespace scenes
