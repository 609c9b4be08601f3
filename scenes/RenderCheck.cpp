// RenderCheck: a small scene to look at the renderer: a tiled backdrop, sorting, tints,
// rotation, flipping, a pivot at the left end, an animator and a sprite flying out of view.

#include "scenes/Scenes.h"
#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/SceneKit.h"

namespace {

using namespace engine;
namespace kit = scenes::kit;

/// Flies to the left and reports when it has left the view.
class RenderCheckFlyer : public Behaviour {
public:
    float speed = 3.0f;
    void update() override { transform().translate({-speed * world().time().deltaTime(), 0, 0}); }
    void onLeaveView() override {
        world().log("RenderCheck: flyer left the view");
        gameObject().setActive(false);
    }
};

class RenderCheckSpin : public Behaviour {
public:
    float degreesPerSecond = 45.0f;
    void update() override { transform().rotate(degreesPerSecond * world().time().deltaTime()); }
};

}  // namespace

namespace scenes {

void buildRenderCheck(engine::World& w) {
    kit::mainCamera(w, {0.02f, 0.02f, 0.08f, 1});

    auto& bg = kit::sprite(w, "Backdrop", "bg_stars0", -10, {-8, 0, 0});
    bg.pivot = {0, 0.5f};
    bg.drawSize = Vec2{32, 9};
    bg.tiled = true;

    kit::sprite(w, "Planet", "deco_planet0", -5, {4, 1.5f, 0}).color = {1, 1, 1, 0.7f};
    kit::sprite(w, "Player", "player", 5, {-5, 0, 0});
    auto& mirrored = kit::sprite(w, "Mirrored", "player", 5, {-5, -2.5f, 0});
    mirrored.flipX = true;
    mirrored.color = {1, 0.5f, 0.5f, 1};

    auto& beam = kit::sprite(w, "Beam", "beam_blue", 4, {-4, 0, 0});
    beam.pivot = {0, 0.5f};
    beam.drawSize = Vec2{6, 0.4f};

    for (int i = 0; i < 4; ++i) {
        auto& e = kit::sprite(w, "Enemy", "enemy0", i, {2.0f + 1.5f * static_cast<float>(i), -2, 0});
        e.gameObject().addComponent<RenderCheckSpin>().degreesPerSecond = 30.0f * static_cast<float>(i + 1);
    }
    // Overlapping squares: the later one with the same order lies on top.
    auto& below = kit::sprite(w, "Below", "white", 1, {0, 2.5f, 0});
    below.color = {1, 0.2f, 0.2f, 1};
    below.drawSize = Vec2{1.5f, 1.5f};
    auto& above = kit::sprite(w, "Above", "white", 1, {0.6f, 2.0f, 0});
    above.color = {0.2f, 0.4f, 1, 0.8f};
    above.drawSize = Vec2{1.5f, 1.5f};

    auto& coin = kit::sprite(w, "Coin", "coin", 6, {0, -0.5f, 0});
    auto& anim = coin.gameObject().addComponent<Animator>();
    anim.addClip(
        {"On", {{0, 0.0f, 0.5f, Vec2{0, 0}}, {0.5f, 1.0f, 1.5f, Vec2{0, 0.5f}}, {1.0f, 1.0f, 1.0f, Vec2{0, 0}}}});
    anim.setTrigger("On");

    auto& flyer = kit::sprite(w, "Flyer", "asteroid1", 3, {7, 0.5f, 0});
    flyer.gameObject().addComponent<RenderCheckFlyer>().speed = 4.0f;
}

}  // namespace scenes
