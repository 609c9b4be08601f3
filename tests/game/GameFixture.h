/*
 * Builds the complete game scene in a world of its own and keeps direct pointers to the parts that
 * tests drive. The constructor only builds; a test then calls a controller's steps itself or
 * advances time with run(). Log lines are collected as they come, and count() searches them. The
 * parts belong to the scene, so the pointers are good only while the world and those objects live.
 */
#pragma once
// The game scene for the controller's tests, built by the scene's own sections, with the
// sound setting on.

#include <string>
#include <vector>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "scenes/GameSceneSections.h"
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
    scenes::game::Parts parts;
    GlobalData* data = nullptr;
    SoundManager* sound = nullptr;
    CameraControl* shake = nullptr;
    ObjectManager* om = nullptr;
    GameManager* gm = nullptr;
    PlayerScript* ship = nullptr;

    // Static because it is called while the world member is being constructed. The fixed seed
    // makes random spawns repeat from run to run.
    static engine::World::Options options() {
        engine::World::Options o;
        o.quietLog = true;
        o.seed = 7;
        return o;
    }

    GameFixture() : world(options()) {
        world.log().setListener([this](std::string_view l) { lines.emplace_back(l); });
        world.build([&] {
            parts = scenes::game::buildGameScene(world);
            data = parts.data;
            sound = parts.sound;
            shake = parts.shake;
            om = parts.pools;
            gm = parts.gm;
            ship = parts.ship;
            data->flagSoundOn = true;
        });
    }

    // Counts whole-line matches, not lines that merely contain the text.
    int count(std::string_view line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    void run(float seconds, float dt = 0.02f) {
        // Adding a half rounds to the nearest frame, so a quotient that lands just under a whole
        // number, such as 9.9999 for 0.2 / 0.02, still gives 10 frames.
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) world.frame(dt);
    }
};
