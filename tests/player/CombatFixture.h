#pragma once
// A small world for the combat behaviours: the game scene's camera with its shake, shared
// data, sound, pools, controller and HUD, plain bullets and items, and helpers to touch things
// together.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "scenes/GameSceneSections.h"
#include "src/enemies/AsteroidScript.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/CoinScript.h"
#include "src/projectiles/EnemyShotScript.h"
#include "src/projectiles/ShotScript.h"
#include "src/scenery/CameraControl.h"
#include "src/shared/GlobalData.h"
#include "src/shared/SoundManager.h"
#include "tests/support/TraceReader.h"

namespace combat_test {

inline constexpr float kBulletMass = 0.5f;

/// A pooled object with a tag, a box collider, a rigid body and behaviour T (configured by `set`).
template <class T, class Set>
engine::Template pooled(std::string name, std::string tag, Set set) {
    return {name, [tag, set](engine::GameObject& root) {
                root.setTag(tag);
                root.addComponent<engine::SpriteRenderer>();
                root.addComponent<engine::BoxCollider>().size = {0.5f, 0.5f};
                root.addComponent<engine::Rigidbody>().mass = kBulletMass;
                set(root.addComponent<T>());
            }};
}

/// An object that only carries a tag and a collider (a contact for trigger tests).
inline engine::Template tagged(std::string tag) {
    return {tag, [tag](engine::GameObject& root) {
                root.setTag(tag);
                root.addComponent<engine::BoxCollider>();
            }};
}

inline engine::World::Options quietOptions() {
    engine::World::Options o;
    o.seed = 7;
    o.quietLog = true;
    return o;
}

struct CombatWorld {
    engine::World world{quietOptions()};
    GameManager* gm = nullptr;
    GlobalData* data = nullptr;
    SoundManager* sound = nullptr;
    ObjectManager* pools = nullptr;
    CameraControl* shake = nullptr;
    engine::GameObject* boomButton = nullptr;
    engine::GameObject* laserRed = nullptr;
    scenes::game::Parts parts;
    std::vector<std::string> logLines;
    std::filesystem::path tracePath;

    CombatWorld() {
        world.log().setListener([this](std::string_view line) { logLines.emplace_back(line); });
        world.build([&] {
            // The game scene's own sections for the camera, shared data, sound, pools,
            // controller and HUD; plain bullets and items keep the contacts under test simple.
            scenes::game::addSharedData(world, parts);
            scenes::game::addCamera(world, parts);
            scenes::game::addSound(world, parts);
            scenes::game::addController(world, parts);
            scenes::game::addHud(world, parts);
            data = parts.data;
            shake = parts.shake;
            sound = parts.sound;
            pools = parts.pools;
            gm = parts.gm;
            boomButton = gm->boomButtonSet;

            *pools->prefabOf("PlayerBulletA") = pooled<ShotScript>("PlayerBulletA", "PlayerShot", [](ShotScript&) {});
            for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "BossBulletA", "BossBulletB"})
                *pools->prefabOf(kind) = pooled<EnemyShotScript>(kind, "EnemyShot", [](EnemyShotScript&) {});
            const std::pair<const char*, const char*> items[] = {
                {"ItemCoin", "Item"},        {"ItemPower", "ItemE"},     {"ItemBoom", "ItemR"},
                {"ItemBlueLaser", "ItemBL"}, {"ItemRedLaser", "ItemRL"}, {"ItemShield", "ItemSH"}};
            for (auto [kind, tag] : items) *pools->prefabOf(kind) = pooled<CoinScript>(kind, tag, [](CoinScript&) {});

            laserRed = &world.createObject("LaserRed");
            laserRed->setActive(false);
            gm->laserRed = laserRed;
        });
        // The controller's own frame loop and stage flow are not under test here.
        gm->setEnabled(false);
        data->setEnabled(false);
    }

    ~CombatWorld() {
        if (tracePath.empty()) return;
        std::error_code ignored;
        std::filesystem::remove(tracePath, ignored);
    }

    /// Records the trace from now on, with the sound clips in place, so that a test can see
    /// what was played and what vibrated.
    void recordTrace() {
        tracePath = std::filesystem::temp_directory_path() /
                    ("combat_trace_" + std::to_string(::getpid()) + "_" +
                     std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".jsonl");
        world.trace().open(tracePath.string());
        sound->Explosion = engine::AudioClips::get(world, "explosion");
    }
    /// Ends the recording and counts its lines of event `ev` that contain `detail`.
    int traced(std::string_view ev, std::string_view detail = {}) {
        world.trace().close();
        return static_cast<int>(tracetest::events(tracePath, ev, detail).size());
    }

    /// Runs `frames` frames of `dt` seconds each.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i) world.frame(dt);
    }

    int activeCount(std::string_view kind) {
        const ObjectManager::Pool* pool = pools->GetPool(kind);
        if (!pool) return 0;
        return static_cast<int>(
            std::count_if(pool->begin(), pool->end(), [](engine::GameObject* o) { return o && o->activeSelf(); }));
    }
    std::vector<engine::GameObject*> active(std::string_view kind) {
        std::vector<engine::GameObject*> out;
        if (const ObjectManager::Pool* pool = pools->GetPool(kind))
            for (engine::GameObject* o : *pool)
                if (o && o->activeSelf()) out.push_back(o);
        return out;
    }
    bool logged(std::string_view line) const {
        return std::find(logLines.begin(), logLines.end(), line) != logLines.end();
    }
    int loggedCount(std::string_view line) const {
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }

    /// A player ship with a 1 × 0.8 collider, its health bar fill, life 3 and bomb stock 3.
    PlayerScript& makeShip(engine::Vec3 at = {-5, 0, 0}) {
        PlayerScript* ship = nullptr;
        world.build([&] {
            engine::GameObject& o = world.createObject("Player");
            o.setTag("Player");
            o.transform().setPosition(at);
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>().size = {1.0f, 0.8f};
            o.addComponent<engine::Rigidbody>().kinematic = true;
            engine::GameObject& muzzle = world.createObject("ShotPoint", &o);
            muzzle.transform().setLocalPosition({0.6f, 0, 0});
            engine::GameObject& bar = world.createObject("HealthBarFill");
            ship = &o.addComponent<PlayerScript>();
            ship->manager = gm;
            ship->objectManager = pools;
            ship->shotPointTr = &muzzle.transform();
            ship->healthBarFill = &bar.addComponent<engine::Image>();
            ship->life = 3;
            ship->maxBoomCount = 3;
        });
        return *ship;
    }

    /// An enemy ship tagged `tag` with `hp` hit points worth `coin`, of a type without
    /// activation values (the test sets them).
    EnemyScript& enemyShip(const std::string& tag, float hp, float coin = 100, engine::Vec3 at = {}) {
        EnemyScript* e = nullptr;
        world.build([&] {
            engine::GameObject& o = world.createObject(tag);
            o.setTag(tag);
            o.transform().setPosition(at);
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>();
            e = &o.addComponent<EnemyScript>();
            e->type = 9;
        });
        e->hp = hp;
        e->coin = coin;
        return *e;
    }
    /// An asteroid with its activation values (10 hit points, worth 50).
    AsteroidScript& asteroid(engine::Vec3 at = {}) {
        AsteroidScript* a = nullptr;
        world.build([&] {
            engine::GameObject& o = world.createObject("Astroid0");
            o.setTag("Asteroid");
            o.transform().setPosition(at);
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>();
            a = &o.addComponent<AsteroidScript>();
        });
        return *a;
    }

    /// Touches `contact` to `self`'s trigger hook through its collider.
    template <class B>
    static void touch(B& self, engine::GameObject& contact) {
        self.onTriggerEnter(*contact.getComponent<engine::Collider>());
    }

    engine::GameObject& spawn(const engine::Template& t, engine::Vec3 at = {}) { return world.instantiate(t, at); }
};

}  // namespace combat_test
