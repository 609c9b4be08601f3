#include "scenes/Background.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/scenery/BGScript.h"
#include "src/scenery/RandomBackGround.h"
#include "src/scenery/StarScript.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;

// Back to front. The rows lie behind everything the game draws (its sprites start at 0).
constexpr int kSkyOrder = -100;
constexpr int kGalaxyOrder = -90;
constexpr int kPlanetOrder = -85;
constexpr int kFarStarsOrder = -80;
constexpr int kNearStarsOrder = -70;
constexpr int kDebrisOrder = -60;

/// A scrolling row: one sprite repeated edge to edge from the view's left edge, `Script`
/// taking each leaving tile to the row's end. Tiles are as tall as the view (at least their
/// own height), so a narrow screen shows no gap above or below.
template <class Script>
void row(World& w, GameObject& parent, const char* name, const char* image, int tiles, float speed, int order,
         const engine::Rect& view) {
    const engine::Sprite* look = engine::Sprites::get(w, image);
    const Vec2 size = look ? look->worldSize() : Vec2{16, 10};
    const float height = std::max(size.y, view.height() + 1.0f);
    for (int i = 0; i < tiles; ++i) {
        const std::string tileName = std::string(name) + std::to_string(i);
        engine::SpriteRenderer& r = kit::sprite(w, tileName.c_str(), image, order,
                                                {view.min.x + size.x * (static_cast<float>(i) + 0.5f), 0, 0}, &parent);
        r.drawSize = Vec2{size.x, height};
        r.gameObject().addComponent<Script>().speed = speed;
    }
}

/// One decoration under `parent`, choosing among `looks`.
void decoration(World& w, GameObject& parent, const char* name, int type, float speed, bool gameScene, int order,
                std::initializer_list<const char*> looks) {
    engine::SpriteRenderer& r = kit::sprite(w, name, *looks.begin(), order, {}, &parent);
    auto& deco = r.gameObject().addComponent<RandomBackGround>();
    deco.type = type;
    deco.speed = speed;
    deco.flagGameScene = gameScene;
    // The title and ending screens keep their column of texts and controls clear.
    if (!gameScene) deco.clearColumn = screen::kColumnWidth + 40.0f;
    for (const char* look : looks) deco.sprites.push_back(engine::Sprites::get(w, look));
}

}  // namespace

BackgroundParts buildBackground(World& w, const engine::Camera& camera, bool gameScene) {
    const engine::Rect view = camera.viewRect();
    GameObject& rows = w.createObject("Background");

    // A row of two wide sky tiles (its dust drawn in), three rows of three star tiles; nearer
    // rows move faster.
    row<BGScript>(w, rows, "Sky", "bg_space0", 2, 0.25f, kSkyOrder, view);
    row<StarScript>(w, rows, "FarStars", "bg_stars0", 3, 0.5f, kFarStarsOrder, view);
    row<StarScript>(w, rows, "Stars", "bg_stars1", 3, 1.1f, kNearStarsOrder, view);
    row<StarScript>(w, rows, "BrightStars", "bg_stars2", 3, 1.8f, kNearStarsOrder, view);

    GameObject& randomBG = w.createObject("RandomBG");
    decoration(w, randomBG, "Galaxy", 0, 0, gameScene, kGalaxyOrder,
               {"deco_galaxy0", "deco_galaxy1", "deco_galaxy2", "deco_nebula0", "deco_nebula1", "deco_nebula2"});
    decoration(w, randomBG, "Planet", 1, 0, gameScene, kPlanetOrder,
               {"deco_planet0", "deco_planet1", "deco_planet2", "deco_planet3"});
    decoration(w, randomBG, "Horizon", 2, 0.6f, gameScene, kDebrisOrder, {"deco_horizon0", "deco_horizon1"});
    decoration(w, randomBG, "Debris", 5, 1.4f, gameScene, kDebrisOrder,
               {"deco_debris0", "deco_debris1", "deco_debris2", "deco_debris3"});
    return {&rows, &randomBG};
}

}  // namespace scenes
