// "EndScene": the game is over; a tap anywhere starts a new game.

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "scenes/SceneKit.h"

namespace {

using engine::GameObject;
using engine::World;

void build(World& w) {
    scenes::kit::mainCamera(w, {0.02f, 0.02f, 0.06f, 1});
    GameObject& canvas = w.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();

    // The whole screen is the button, under the texts.
    GameObject& again = w.createObject("PlayAgain", &canvas);
    engine::UiRect& area = again.addComponent<engine::UiRect>();
    area.stretch = true;
    area.size = {0, 0};
    engine::Image& backdrop = again.addComponent<engine::Image>();
    backdrop.setSprite("white");
    backdrop.color = {0, 0, 0, 0.35f};
    scenes::kit::bind(again.addComponent<engine::Button>(), "GotoGameScene", [&w] { w.loadScene("GameScene"); });

    const engine::Vec2 centre{0.5f, 0.5f};
    scenes::kit::label(w, "GameOverText", canvas, centre, {0, 60}, {1000, 150}, "GAME OVER", 96).color = {1.0f, 0.35f,
                                                                                                          0.3f, 1};
    scenes::kit::label(w, "TapText", canvas, centre, {0, -80}, {1000, 60}, "TAP TO PLAY AGAIN", 36).bold = false;
}

const engine::SceneRegistry::Add kEndScene("EndScene", &build, 3);

}  // namespace
