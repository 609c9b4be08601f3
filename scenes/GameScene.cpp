// "GameScene": the controller, the pools, the player ship, the station, the borders, the HUD,
// the result panels and the menu, the camera and the sound, with the values a designer sets
// on them. The sections live in GameScene<Section>.cpp where they are large.

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "scenes/EffectTemplates.h"
#include "scenes/GameSceneSections.h"
#include "scenes/PoolTemplates.h"
#include "scenes/SceneKit.h"
#include "scenes/ScreenKit.h"
#include "src/shared/Options.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/SoundManager.h"

namespace scenes::game {

using engine::GameObject;
using engine::Vec2;
using engine::World;

namespace {

// Sorting order of the bomb's flash, over everything but the HUD.
constexpr int kBombOrder = 45;

}  // namespace

void fitView(World& w, Parts& parts) {
    // The whole play area is in view at every aspect: a screen wider than 16:9 shows more
    // space left and right of it, a taller one above and below.
    const Vec2 screen = w.input().screenSize();
    const bool usable = screen.x > 0 && screen.y > 0;
    const bool wide = usable && screen.x * kPlayAreaHalf.y > screen.y * kPlayAreaHalf.x;
    parts.halfWidth = wide ? kPlayAreaHalf.y * screen.x / screen.y : kPlayAreaHalf.x;
    parts.halfHeight = wide ? kPlayAreaHalf.y : usable ? kPlayAreaHalf.x * screen.y / screen.x : kPlayAreaHalf.y;
}

void addSharedData(World& w, Parts& parts) {
    parts.data = &screen::addSharedData(w);
    parts.options = &screen::addOptions(w);
}

void addCamera(World& w, Parts& parts) {
    parts.camera = &kit::mainCamera(w, {0.02f, 0.02f, 0.06f, 1});
    parts.camera->halfWidth = parts.halfWidth;
    parts.shake = &parts.camera->gameObject().addComponent<CameraControl>();
}

void addSound(World& w, Parts& parts) {
    GameObject& soundObject = w.createObject("SoundManager");
    soundObject.addComponent<engine::AudioSource>();
    auto& sound = soundObject.addComponent<SoundManager>();
    sound.Explosion = engine::AudioClips::get(w, "explosion");
    sound.Shoot = engine::AudioClips::get(w, "shoot");
    sound.GetItem = engine::AudioClips::get(w, "getitem");
    sound.StartSound = engine::AudioClips::get(w, "start");
    sound.GoodItem = engine::AudioClips::get(w, "gooditem");
    sound.Warning = engine::AudioClips::get(w, "warning");
    sound.Hit = engine::AudioClips::get(w, "hit");
    sound.LowHull = engine::AudioClips::get(w, "lowhull");
    parts.sound = &sound;
    parts.music = &screen::addMusic(w);
}

void addController(World& w, Parts& parts) {
    GameObject& poolObject = w.createObject("ObjectManager");
    parts.pools = &poolObject.addComponent<ObjectManager>();
    scenes::setPoolTemplates(*parts.pools);

    GameObject& managerObject = w.createObject("GameManager");
    parts.gm = &managerObject.addComponent<GameManager>();
    parts.gm->objectManager = parts.pools;
    parts.gm->randomBG = parts.randomBG;
}

void addBombFlash(World& w, Parts& parts) {
    auto& flash = kit::sprite(w, "BombEffect", "bomb_flash", kBombOrder);
    // The bomb shakes the camera: the flash reaches past the view by the shake's radius.
    const float margin = 2.0f * parts.shake->shakeAmount;
    flash.drawSize = Vec2{2.0f * parts.halfWidth + margin, 2.0f * parts.halfHeight + margin};
    flash.gameObject().setActive(false);
    parts.bombEffect = &flash.gameObject();
    parts.gm->bombEffect = parts.bombEffect;
}

namespace {
// Sparks and explosions are copies made per hit: enough of them for the busiest moments
// (a boss under fire, a wave going up at once) are readied before play.
constexpr int kExplosionsAtOnce = 32;
constexpr int kHitSparksAtOnce = 32;

void readyEffects(World& w) {
    w.prepareCopies(explosionTemplate(), kExplosionsAtOnce);
    w.prepareCopies(hitSparkTemplate(), kHitSparksAtOnce);
}
}  // namespace

Parts buildGameScene(World& w) {
    engine::ensurePhysics(w);
    Parts parts;
    fitView(w, parts);
    addSharedData(w, parts);
    addCamera(w, parts);
    addSound(w, parts);
    addScenery(w, parts);
    addController(w, parts);
    addSpawnPoints(w, parts);
    addStation(w, parts);
    addBombFlash(w, parts);
    addHud(w, parts);
    addPanels(w, parts);
    addMenu(w, parts);
    addShip(w, parts);
    addBorders(w, parts);
    readyEffects(w);
    parts.options->bombFlash = parts.bombEffect->getComponent<engine::SpriteRenderer>();
    parts.options->hud = parts.canvas;
    return parts;
}

}  // namespace scenes::game
