#pragma once
/// The sections "GameScene" is built from. Each adds its objects to the world and records
/// what later sections (and tests) need in `Parts`; `buildGameScene` runs them in order,
/// which is also the order the objects are made in.

namespace engine {
class Camera;
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

class BgmManager;
class CameraControl;
class GameManager;
class GlobalData;
class Options;
class ObjectManager;
class PlayerScript;
class SoundManager;

#include "engine/Math.h"

namespace scenes::game {

/// Half the play area the game uses (x −8..8, y −4.5..4.5): always in view.
inline constexpr engine::Vec2 kPlayAreaHalf{8.0f, 4.5f};

/// What the sections have made so far.
struct Parts {
    float halfWidth = 8.0f;  ///< half the view's width, world units
    float halfHeight = 4.5f;  ///< half the view's height, world units
    GlobalData* data = nullptr;  ///< shared data and settings
    Options* options = nullptr;  ///< the options for players who need them
    engine::Camera* camera = nullptr;  ///< the main camera
    CameraControl* shake = nullptr;  ///< the camera's shake
    SoundManager* sound = nullptr;  ///< sound effects
    BgmManager* music = nullptr;  ///< background music
    engine::GameObject* background = nullptr;  ///< the scrolling rows of the background
    engine::GameObject* randomBG = nullptr;  ///< the decorations each stage re-rolls
    ObjectManager* pools = nullptr;  ///< the object pools with their templates
    GameManager* gm = nullptr;  ///< the controller
    engine::GameObject* station = nullptr;  ///< the station boss (inactive until spawned)
    engine::GameObject* bombEffect = nullptr;  ///< the bomb's full-screen flash
    engine::GameObject* canvas = nullptr;  ///< the HUD's canvas
    engine::Image* hullBack = nullptr;  ///< the ship's health bar, back
    engine::Image* hullFill = nullptr;  ///< the ship's health bar, fill
    engine::Text* shieldSeconds = nullptr;  ///< the shield's seconds (shown with the shield)
    PlayerScript* ship = nullptr;  ///< the player ship
};

/// The view's extent for the current screen: the play area and whatever the screen's shape
/// adds around it.
void fitView(engine::World& w, Parts& parts);
/// GlobalData.
void addSharedData(engine::World& w, Parts& parts);
/// The main camera with its shake.
void addCamera(engine::World& w, Parts& parts);
/// The sound and music managers with their clips.
void addSound(engine::World& w, Parts& parts);
/// The scrolling background and the random decorations (GameSceneBackground.cpp).
void addScenery(engine::World& w, Parts& parts);
/// The pools and the controller.
void addController(engine::World& w, Parts& parts);
/// The nine spawn points, children of the controller.
void addSpawnPoints(engine::World& w, Parts& parts);
/// The station and its core.
void addStation(engine::World& w, Parts& parts);
/// The bomb's full-screen flash.
void addBombFlash(engine::World& w, Parts& parts);
/// The head-up display: score, stage, icons, health bar, shield seconds, bomb button, banner
/// and fade.
void addHud(engine::World& w, Parts& parts);
/// The stage's result panels, the reward panel and the game's advertising
/// (GameScenePanels.cpp).
void addPanels(engine::World& w, Parts& parts);
/// The in-game menu with its three pages, and the pause control (GameSceneMenu.cpp).
void addMenu(engine::World& w, Parts& parts);
/// The player ship with its muzzle, beams and shield.
void addShip(engine::World& w, Parts& parts);
/// The colliders around the view that remove what leaves it.
void addBorders(engine::World& w, Parts& parts);

/// The whole scene, section by section.
Parts buildGameScene(engine::World& w);

}  // namespace scenes::game
