// Enemy bullets stand out on every background: screenshots of the game scene on several
// stages' skies, each kind of enemy and boss bullet laid over the stage's planet and nebula,
// against the same frame without it.

#include <SDL.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/render/SpriteRenderer.h"
#include "src/game/GameManager.h"
#include "src/pools/ObjectManager.h"

namespace {

constexpr int kW = 1280, kH = 720;

/// The game scene drawn onto a software surface, as the headless screenshot draws it.
struct Drawn {
    engine::World world;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;

    static engine::World::Options options(std::uint64_t seed) {
        engine::World::Options o;
        o.seed = seed;
        o.quietLog = true;
        return o;
    }
    explicit Drawn(std::uint64_t seed) : world(options(seed)) {
        world.input().setScreenSize({kW, kH});
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::ensureRendering(world).setTarget(renderer);
        world.setRendering(true);
        engine::SceneRegistry::registerAll(world);
        EXPECT_TRUE(world.loadSceneNow("GameScene"));
        // Past the stage's fade-in and its banner; the first wave comes at 3 s.
        for (int i = 0; i < 160; ++i) world.frame(1.0f / 60.0f);
    }
    ~Drawn() {
        engine::ensureRendering(world).setTarget(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void draw() { world.frame(1e-5f); }
    float light(int x, int y) const {
        Uint8 r, g, b, a;
        SDL_GetRGBA(static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x], surface->format, &r, &g,
                    &b, &a);
        return (0.2126f * r + 0.7152f * g + 0.0722f * b) / 255.0f;
    }
};

/// The part of a bullet's box whose light differs from the sky behind it by a quarter or more.
float standsOut(Drawn& d, engine::GameObject& bullet) {
    const engine::Camera* camera = engine::Camera::main(d.world);
    const engine::Rect b = bullet.getComponent<engine::SpriteRenderer>()->bounds();
    const engine::Vec2 a = camera->worldToScreenPoint({b.min.x, b.max.y, 0});
    const engine::Vec2 c = camera->worldToScreenPoint({b.max.x, b.min.y, 0});
    const int x0 = std::max(0, int(a.x)), y0 = std::max(0, int(a.y));
    const int x1 = std::min(kW, int(c.x)), y1 = std::min(kH, int(c.y));
    std::vector<float> with;
    d.draw();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) with.push_back(d.light(x, y));
    bullet.setActive(false);
    d.draw();
    int differ = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) differ += std::abs(with[static_cast<std::size_t>(n++)] - d.light(x, y)) >= 0.25f;
    return n ? static_cast<float>(differ) / static_cast<float>(n) : 0.0f;
}

TEST(BulletContrast, EveryEnemyBulletStandsOutOnThePlanetsAndNebulaeOfSeveralStages) {
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
        Drawn d(seed);
        ASSERT_NE(d.renderer, nullptr);
        GameManager& gm = *GameManager::instance;
        // Out of the way: the ship and whatever the first wave brings.
        gm.player->setActive(false);
        for (const char* scenery : {"Planet", "Galaxy"}) {
            engine::GameObject* deco = d.world.find(scenery);
            ASSERT_NE(deco, nullptr);
            for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "BossBulletA", "BossBulletB"}) {
                SCOPED_TRACE(std::string(kind) + " on the " + scenery + ", seed " + std::to_string(seed));
                engine::GameObject* bullet = gm.objectManager->MakeObj(kind);
                ASSERT_NE(bullet, nullptr);
                const engine::Vec3 at = deco->transform().position();
                bullet->transform().setPosition({at.x, at.y, 0});
                if (auto* body = bullet->getComponent<engine::Rigidbody>()) body->setVelocity({0, 0});
                const float part = standsOut(d, *bullet);
                // Without their rims the violet and pink shots changed a tenth of their box or
                // less on some skies; with them, a quarter or more everywhere.
                EXPECT_GE(part, 0.24f);
            }
        }
    }
}

}  // namespace
