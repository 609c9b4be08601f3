// RenderCheck: a small scene to look at the renderer: a tiled backdrop, sorting, tints,
// rotation, flipping, a pivot at the left end, an animator and a sprite flying out of view.

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using namespace engine;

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

SpriteRenderer& sprite(World& w, const char* name, const char* image, Vec3 at, int order) {
    GameObject& o = w.createObject(name);
    o.transform().setPosition(at);
    auto& r = o.addComponent<SpriteRenderer>();
    r.setSprite(image);
    r.sortingOrder = order;
    return r;
}

void build(World& w) {
    GameObject& cam = w.createObject("Main Camera");
    cam.transform().setPosition({0, 0, -10});
    cam.setTag("MainCamera");
    cam.addComponent<Camera>().background = {0.02f, 0.02f, 0.08f, 1};

    auto& bg = sprite(w, "Backdrop", "bg_stars0", {-8, 0, 0}, -10);
    bg.pivot = {0, 0.5f};
    bg.drawSize = Vec2{32, 9};
    bg.tiled = true;

    sprite(w, "Planet", "deco_planet0", {4, 1.5f, 0}, -5).color = {1, 1, 1, 0.7f};
    sprite(w, "Player", "player", {-5, 0, 0}, 5);
    auto& mirrored = sprite(w, "Mirrored", "player", {-5, -2.5f, 0}, 5);
    mirrored.flipX = true;
    mirrored.color = {1, 0.5f, 0.5f, 1};

    auto& beam = sprite(w, "Beam", "beam_blue", {-4, 0, 0}, 4);
    beam.pivot = {0, 0.5f};
    beam.drawSize = Vec2{6, 0.4f};

    for (int i = 0; i < 4; ++i) {
        auto& e = sprite(w, "Enemy", "enemy0", {2.0f + 1.5f * static_cast<float>(i), -2, 0}, i);
        e.gameObject().addComponent<RenderCheckSpin>().degreesPerSecond = 30.0f * static_cast<float>(i + 1);
    }
    // Overlapping squares: the later one with the same order lies on top.
    auto& below = sprite(w, "Below", "white", {0, 2.5f, 0}, 1);
    below.color = {1, 0.2f, 0.2f, 1};
    below.drawSize = Vec2{1.5f, 1.5f};
    auto& above = sprite(w, "Above", "white", {0.6f, 2.0f, 0}, 1);
    above.color = {0.2f, 0.4f, 1, 0.8f};
    above.drawSize = Vec2{1.5f, 1.5f};

    auto& coin = sprite(w, "Coin", "coin", {0, -0.5f, 0}, 6);
    auto& anim = coin.gameObject().addComponent<Animator>();
    anim.addClip(
        {"On", {{0, 0.0f, 0.5f, Vec2{0, 0}}, {0.5f, 1.0f, 1.5f, Vec2{0, 0.5f}}, {1.0f, 1.0f, 1.0f, Vec2{0, 0}}}});
    anim.setTrigger("On");

    auto& flyer = sprite(w, "Flyer", "asteroid1", {7, 0.5f, 0}, 3);
    flyer.gameObject().addComponent<RenderCheckFlyer>().speed = 4.0f;
}

const SceneRegistry::Add kRenderCheck("RenderCheck", &build, 90);

}  // namespace
