// "GameScene": the controller, the pools, the player ship, the station, the borders, the HUD,
// the camera and the sound, with the values a designer sets on them.

#include <algorithm>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/CollisionLayers.h"
#include "scenes/EffectTemplates.h"
#include "scenes/PoolTemplates.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/BgmManager.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;

// Where waves appear: just right of the view. 0..4 are lanes across the play area (2 in the
// middle); 5 and 6 are high and fly down and left; 7 and 8 are low and fly up and left.
constexpr Vec2 kSpawnPoints[9] = {{10.5f, 3.0f}, {10.5f, 1.5f}, {10.5f, 0.0f},  {10.5f, -1.5f}, {10.5f, -3.0f},
                                  {10.5f, 4.0f}, {11.5f, 3.0f}, {10.5f, -4.0f}, {11.5f, -3.0f}};

/// How far above or below the middle the highest or lowest spawn point lies.
constexpr float spawnPointReach() {
    float reach = 0;
    for (const Vec2& p : kSpawnPoints) reach = std::max(reach, p.y < 0 ? -p.y : p.y);
    return reach;
}
// Half of the tallest ship or rock that may appear on a spawn point, and a margin.
constexpr float kSpawnedHalfHeight = 1.5f;

// Sorting orders of the scene's own objects.
constexpr int kBackgroundOrder = -100;
constexpr int kDecoOrder = -50;
constexpr int kPlayerOrder = 15;
constexpr int kBeamOrder = 14;
constexpr int kBombOrder = 45;

GameObject& sprite(World& w, const char* name, const char* spriteName, int order, GameObject* parent = nullptr) {
    GameObject& o = w.createObject(name, parent);
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.setSprite(spriteName);
    r.sortingOrder = order;
    return o;
}

engine::UiRect& uiRect(GameObject& o, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
    auto& r = o.addComponent<engine::UiRect>();
    r.anchor = anchor;
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.size = size;
    return r;
}

engine::Text& uiText(World& w, GameObject& canvas, const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size,
                     int fontSize, engine::Text::Align align) {
    GameObject& o = w.createObject(name, &canvas);
    uiRect(o, anchor, pivot, position, size);
    auto& t = o.addComponent<engine::Text>();
    t.fontSize = fontSize;
    t.align = align;
    return t;
}

engine::Image& uiImage(World& w, GameObject& canvas, const char* name, const char* spriteName, Vec2 anchor, Vec2 pivot,
                       Vec2 position, Vec2 size) {
    GameObject& o = w.createObject(name, &canvas);
    uiRect(o, anchor, pivot, position, size);
    auto& i = o.addComponent<engine::Image>();
    i.setSprite(spriteName);
    return i;
}

/// The banner shows for 2.5 s: a quick fade in, a hold, a fade out.
engine::AnimClip bannerClip() {
    return {"On", {{0.0f, 0.0f, 1.4f, {}}, {0.3f, 1.0f, 1.0f, {}}, {2.3f, 1.0f, 1.0f, {}}, {2.8f, 0.0f, 1.0f, {}}}};
}

engine::AnimClip fadeClip(const char* trigger, float from, float to) {
    return {trigger, {{0.0f, from, {}, {}}, {1.0f, to, {}, {}}}};
}

void border(World& w, const char* name, Vec2 at, Vec2 size) {
    GameObject& o = w.createObject(name);
    o.setTag("BorderBullet");
    o.transform().setPosition(at);
    auto& box = o.addComponent<engine::BoxCollider>();
    box.size = size;
    box.layer = scenes::layer::kBorder;
}

void build(World& w) {
    engine::ensurePhysics(w);

    GameObject& data = w.createObject("GlobalData");
    data.addComponent<GlobalData>();

    // The view is 16 units wide; its height follows the screen.
    const Vec2 screen = w.input().screenSize();
    const float halfHeight = screen.x > 0 ? 8.0f * screen.y / screen.x : 4.5f;

    GameObject& cameraObject = w.createObject("Main Camera");
    cameraObject.setTag("MainCamera");
    cameraObject.transform().setPosition({0, 0, -10});
    cameraObject.addComponent<engine::Camera>().background = {0.02f, 0.02f, 0.06f, 1};
    cameraObject.addComponent<CameraControl>();

    GameObject& soundObject = w.createObject("SoundManager");
    soundObject.addComponent<engine::AudioSource>();
    auto& sound = soundObject.addComponent<SoundManager>();
    sound.Explosion = engine::AudioClips::get(w, "explosion");
    sound.Shoot = engine::AudioClips::get(w, "shoot");
    sound.GetItem = engine::AudioClips::get(w, "getitem");
    sound.StartSound = engine::AudioClips::get(w, "start");
    sound.GoodItem = engine::AudioClips::get(w, "gooditem");
    sound.Warning = engine::AudioClips::get(w, "warning");

    GameObject& musicObject = w.createObject("BgmManager");
    musicObject.addComponent<engine::AudioSource>().loop = true;
    auto& music = musicObject.addComponent<BgmManager>();
    music.bgms = {engine::AudioClips::get(w, "bgm0"), engine::AudioClips::get(w, "bgm1"),
                  engine::AudioClips::get(w, "bgm2")};

    // Scenery.
    GameObject& background = sprite(w, "Background", "bg_space0", kBackgroundOrder);
    background.getComponent<engine::SpriteRenderer>()->drawSize = Vec2{16.0f, 2.0f * halfHeight};
    GameObject& randomBG = sprite(w, "RandomBG", "deco_planet0", kDecoOrder);
    randomBG.transform().setPosition({4.0f, 1.5f, 0});

    // Pools and controller.
    GameObject& poolObject = w.createObject("ObjectManager");
    auto& pools = poolObject.addComponent<ObjectManager>();
    scenes::setPoolTemplates(pools);

    GameObject& managerObject = w.createObject("GameManager");
    auto& gm = managerObject.addComponent<GameManager>();
    gm.objectManager = &pools;
    gm.randomBG = &randomBG;
    for (int i = 0; i < 9; ++i) {
        GameObject& p = w.createObject("SpawnPoint" + std::to_string(i), &managerObject);
        p.transform().setPosition(kSpawnPoints[i]);
        gm.spawnPoints.push_back(&p.transform());
    }

    // The station and its core (a child, so that activating the station brings the core).
    GameObject& station = sprite(w, "Station", "station", 5);
    station.setTag("Station");
    auto& stationBox = station.addComponent<engine::BoxCollider>();
    stationBox.size = {4.0f, 4.0f};
    stationBox.layer = scenes::layer::kEnemy;
    station.addComponent<engine::Rigidbody>();
    GameObject& center = sprite(w, "Center", "station_core", 6, &station);
    center.setTag("Center");
    auto& centerBox = center.addComponent<engine::BoxCollider>();
    centerBox.size = {1.0f, 1.0f};
    centerBox.layer = scenes::layer::kEnemy;
    center.addComponent<engine::Rigidbody>();
    station.setActive(false);
    gm.enemyStation = &station;
    gm.enemyCenter = &center;

    // The bomb's full-screen flash.
    GameObject& bombEffect = sprite(w, "BombEffect", "bomb_flash", kBombOrder);
    bombEffect.getComponent<engine::SpriteRenderer>()->drawSize = Vec2{16.0f, 2.0f * halfHeight};
    bombEffect.setActive(false);
    gm.bombEffect = &bombEffect;

    // HUD.
    GameObject& canvasObject = w.createObject("Canvas");
    canvasObject.addComponent<engine::Canvas>();
    using Align = engine::Text::Align;
    gm.scoreText = &uiText(w, canvasObject, "ScoreText", {0, 1}, {0, 1}, {24, -14}, {420, 52}, 40, Align::Left);
    gm.stageText = &uiText(w, canvasObject, "StageText", {1, 1}, {1, 1}, {-24, -14}, {360, 52}, 40, Align::Right);
    for (int i = 0; i < 3; ++i) {
        const float x = 24.0f + 56.0f * static_cast<float>(i);
        gm.lifeImage.push_back(&uiImage(w, canvasObject, ("LifeIcon" + std::to_string(i)).c_str(), "icon_life", {0, 1},
                                        {0, 1}, {x, -72}, {48, 48}));
        gm.boomImage.push_back(&uiImage(w, canvasObject, ("BoomIcon" + std::to_string(i)).c_str(), "icon_bomb", {0, 1},
                                        {0, 1}, {x, -126}, {48, 48}));
    }
    engine::Image& hullBack =
        uiImage(w, canvasObject, "HealthBar", "player_hpbar_back", {0, 1}, {0, 1}, {24, -184}, {200, 22});
    engine::Image& hullFill =
        uiImage(w, canvasObject, "HealthBarFill", "player_hpbar_fill", {0, 1}, {0, 1}, {24, -184}, {200, 22});
    engine::Image& bombButton =
        uiImage(w, canvasObject, "BoomButton", "button_bomb", {1, 0}, {1, 0}, {-40, 40}, {150, 150});
    auto& press = bombButton.gameObject().addComponent<engine::Button>();
    press.operation = "BoomTriggerButton";
    press.onClick = [&gm] { gm.BoomTriggerButton(); };
    gm.boomButtonSet = &bombButton.gameObject();

    engine::Text& banner =
        uiText(w, canvasObject, "StageBanner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {900, 220}, 72, Align::Center);
    auto& bannerAnim = banner.gameObject().addComponent<engine::Animator>();
    bannerAnim.addClip(bannerClip());
    gm.stageAnim = &bannerAnim;

    engine::Image& fade = uiImage(w, canvasObject, "Fade", "white", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    fade.gameObject().getComponent<engine::UiRect>()->stretch = true;
    fade.color = {0, 0, 0, 1};
    fade.raycastTarget = false;
    auto& fadeAnim = fade.gameObject().addComponent<engine::Animator>();
    fadeAnim.addClip(fadeClip("In", 1, 0));
    fadeAnim.addClip(fadeClip("Out", 0, 1));
    gm.fadeAnim = &fadeAnim;

    // The player ship with its muzzle, beams and shield.
    GameObject& ship = sprite(w, "Player", "player", kPlayerOrder);
    ship.setTag("Player");
    ship.transform().setPosition({-3.5f, 0, 0});
    auto& shipBox = ship.addComponent<engine::BoxCollider>();
    shipBox.size = {1.1f, 0.5f};
    shipBox.layer = scenes::layer::kPlayer;
    ship.addComponent<engine::Rigidbody>();
    GameObject& muzzle = w.createObject("ShotPoint", &ship);
    muzzle.transform().setLocalPosition({0.75f, 0, 0});

    GameObject& laserBlue = sprite(w, "LaserBlue", "beam_blue", kBeamOrder, &ship);
    GameObject& laserRed = sprite(w, "LaserRed", "beam_red", kBeamOrder, &ship);
    for (GameObject* beam : {&laserBlue, &laserRed}) {
        beam->transform().setLocalPosition({0.7f, 0, 0});
        auto* r = beam->getComponent<engine::SpriteRenderer>();
        r->pivot = {0.0f, 0.5f};
        r->drawSize = Vec2{18.0f, 0.5f};
        auto& box = beam->addComponent<engine::BoxCollider>();
        box.size = {18.0f, 0.4f};
        box.offset = {9.0f, 0.0f};
        box.layer = scenes::layer::kPlayerShot;
        beam->setActive(false);
    }
    GameObject& shieldObject = sprite(w, "Shield", "shield", kPlayerOrder + 1, &ship);
    auto& shieldBox = shieldObject.addComponent<engine::BoxCollider>();
    shieldBox.size = {1.8f, 1.8f};
    shieldBox.layer = scenes::layer::kShield;
    shieldObject.setActive(false);
    gm.laserBlue = &laserBlue;
    gm.laserRed = &laserRed;
    gm.shield = &shieldObject;

    auto& player = ship.addComponent<PlayerScript>();
    player.explosion = scenes::explosionTemplate();
    player.shotEffect = scenes::hitSparkTemplate();
    player.shotPointTr = &muzzle.transform();
    player.manager = &gm;
    player.objectManager = &pools;
    player.enemyStation = &station;
    player.life = 3;
    player.maxBoomCount = 3;
    player.sprites = {engine::Sprites::get(w, "player"), engine::Sprites::get(w, "player_hit")};
    player.boomEffect = &bombEffect;
    player.healthBar = &hullBack.gameObject();
    player.healthBarFill = &hullFill;
    gm.player = &ship;

    // Borders just outside the view (beyond the spawn points on the right). On a wide screen
    // the view is lower than the high and low spawn points: the top and bottom borders stay
    // clear of what appears there, or a big rock would be removed as it spawns.
    const float h = std::max(halfHeight + 1.0f, spawnPointReach() + kSpawnedHalfHeight);
    border(w, "BorderLeft", {-9.5f, 0}, {1.0f, 2.0f * h + 4.0f});
    border(w, "BorderRight", {14.5f, 0}, {1.0f, 2.0f * h + 4.0f});
    border(w, "BorderTop", {2.5f, h + 0.5f}, {26.0f, 1.0f});
    border(w, "BorderBottom", {2.5f, -h - 0.5f}, {26.0f, 1.0f});
}

static engine::SceneRegistry::Add reg("GameScene", build, 1);

}  // namespace
