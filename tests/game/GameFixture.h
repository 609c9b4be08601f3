#pragma once
// A small game scene for the controller's tests: the real pool templates, the ship, the
// beams and shield, icons, spawn points, sound and camera.

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/PoolTemplates.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"
#include "tests/game/GameManagerProbe.h"

struct GameFixture {
    engine::World world;
    std::vector<std::string> lines;
    GlobalData* data = nullptr;
    SoundManager* sound = nullptr;
    CameraControl* shake = nullptr;
    ObjectManager* om = nullptr;
    GameManager* gm = nullptr;
    PlayerScript* ship = nullptr;

    static engine::World::Options options() {
        engine::World::Options o;
        o.quietLog = true;
        o.seed = 7;
        return o;
    }

    GameFixture() : world(options()) {
        world.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        engine::ensurePhysics(world);
        world.build([&] {
            data = &world.createObject("GlobalData").addComponent<GlobalData>();
            data->flagSoundOn = true;
            auto& soundObject = world.createObject("SoundManager");
            soundObject.addComponent<engine::AudioSource>();
            sound = &soundObject.addComponent<SoundManager>();
            auto& cam = world.createObject("Main Camera");
            cam.setTag("MainCamera");
            cam.transform().setPosition({0, 0, -10});
            cam.addComponent<engine::Camera>();
            shake = &cam.addComponent<CameraControl>();

            om = &world.createObject("ObjectManager").addComponent<ObjectManager>();
            scenes::setPoolTemplates(*om);
            // The behaviours the spawner wires, where the templates do not carry them yet.
            for (const auto& k : ObjectManager::kKinds) {
                engine::Template& t = om->*k.prefab;
                const bool rock = std::string_view(k.name).starts_with("Astroid");
                const bool ship = std::string_view(k.name).starts_with("Enemy");
                t.build = [base = t.build, rock, ship](engine::GameObject& o) {
                    base(o);
                    if (rock && !o.getComponent<AsteroidScript>()) o.addComponent<AsteroidScript>();
                    if (ship && !o.getComponent<EnemyScript>()) o.addComponent<EnemyScript>();
                };
            }

            auto& managerObject = world.createObject("GameManager");
            gm = &managerObject.addComponent<GameManager>();
            gm->objectManager = om;
            for (int i = 0; i < 9; ++i) {
                auto& p = world.createObject("SpawnPoint" + std::to_string(i), &managerObject);
                p.transform().setPosition({10.5f, 3.0f - static_cast<float>(i) * 0.75f, 0});
                gm->spawnPoints.push_back(&p.transform());
            }
            auto& player = world.createObject("Player");
            player.transform().setPosition({-3.5f, 0, 0});
            player.addComponent<engine::Rigidbody>();
            ship = &player.addComponent<PlayerScript>();
            ship->manager = gm;
            ship->objectManager = om;
            gm->player = &player;
            gm->laserBlue = &world.createObject("LaserBlue", &player);
            gm->laserRed = &world.createObject("LaserRed", &player);
            gm->shield = &world.createObject("Shield", &player);
            for (auto* o : {gm->laserBlue, gm->laserRed, gm->shield}) o->setActive(false);
            for (int i = 0; i < 3; ++i) {
                gm->lifeImage.push_back(&world.createObject("LifeIcon").addComponent<engine::Image>());
                gm->boomImage.push_back(&world.createObject("BoomIcon").addComponent<engine::Image>());
            }
            gm->boomButtonSet = &world.createObject("BoomButton");
            gm->scoreText = &world.createObject("ScoreText").addComponent<engine::Text>();
            gm->stageText = &world.createObject("StageText").addComponent<engine::Text>();
            auto& station = world.createObject("Station");
            station.addComponent<engine::Rigidbody>();
            auto& center = world.createObject("Center", &station);
            center.addComponent<engine::Rigidbody>();
            station.setActive(false);
            gm->enemyStation = &station;
            gm->enemyCenter = &center;
        });
    }

    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    void run(float seconds, float dt = 0.02f) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(dt);
    }
};
