#pragma once
// A small world for the ship bosses and the station: the combat world with a player ship, a
// boss or a station wired as the spawner and the scene wire them, and helpers to read what
// they fired.

#include <string>
#include <vector>

#include "engine/render/SpriteFill.h"
#include "player/CombatFixture.h"
#include "scenes/BossParts.h"
#include "src/enemies/center.h"
#include "src/enemies/station.h"
#include "src/projectiles/BeamEffectEnemy.h"

namespace boss_test {

using namespace combat_test;

struct BossWorld : CombatWorld {
    PlayerScript& ship = makeShip({-5, 0, 0});
    engine::Template explosion{"Explosion", [](engine::GameObject& root) { root.setTag("Effect"); }};

    BossWorld() { ship.isStageFinish = true; }  // holds its fire

    void wireFromSpawner(EnemyScript& e) {
        e.player = &ship.gameObject();
        e.objectManager = pools;
        e.manager = gm;
    }

    /// A stage boss at `at` from the game's own template ("Enemy5"; the heavy ship's "Enemy4"
    /// for type 4), activated as the spawner activates it (hit points from the stage). Its
    /// volleys are the fixture's, {3, 2, 8, 3}, which the pattern tests count on.
    EnemyScript& boss(engine::Vec3 at = {4, 0, 0}, int type = 5) {
        const engine::Template& tmpl = *pools->prefabOf(type == 4 ? "Enemy4" : "Enemy5");
        EnemyScript* e = nullptr;
        world.build([&] {
            e = world.instantiate(tmpl, at).getComponent<EnemyScript>();
            e->type = type;
            e->maxPatternCount = {3, 2, 8, 3};
        });
        wireFromSpawner(*e);
        e->hp = e->hpAll = 500.0f + 10.0f * static_cast<float>(gm->stage);
        return *e;
    }

    station* base = nullptr;
    center* core = nullptr;

    /// The station with its core, beams, muzzles and bar, as the scene sets it, inactive.
    station& makeStation() {
        world.build([&] {
            engine::GameObject& o = world.createObject("Station");
            o.setTag("Station");
            o.addComponent<engine::SpriteRenderer>();
            o.addComponent<engine::BoxCollider>();
            o.addComponent<engine::Rigidbody>();
            engine::GameObject& c = world.createObject("Center", &o);
            c.setTag("Center");
            core = &c.addComponent<center>();
            base = &o.addComponent<station>();
            base->enemyCenter = &c;
            base->maxPatternCount = {3, 2, 8, 3};
            base->explosion = explosion;
            base->objectManager = pools;
            base->manager = gm;
            base->player = &ship.gameObject();
            base->sprites = {engine::Sprites::get(world, "station"), engine::Sprites::get(world, "station_hit")};
            const engine::Vec2 muzzles[3] = {{-1.5f, 0}, {-1, 1.5f}, {-1, -1.5f}};
            engine::GameObject* points[3];
            for (int i = 0; i < 3; ++i) {
                points[i] = &world.createObject("ShotPoint" + std::to_string(i + 1), &o);
                points[i]->transform().setLocalPosition({muzzles[i].x, muzzles[i].y, 0});
            }
            base->shotPointTr1 = points[0];
            base->shotPointTr2 = points[1];
            base->shotPointTr3 = points[2];
            for (engine::GameObject** beam : {&base->Laser1, &base->Laser2}) {
                *beam = &world.createObject("Laser", &o);
                (*beam)->setActive(false);
            }
            const scenes::HealthBarParts bar = scenes::healthBar(o, {0, 2.8f}, {3, 0.3f});
            base->healthBar = bar.bar;
            base->healthBarFill = bar.fill;
            o.setActive(false);
        });
        return *base;
    }

    /// Activates the station at `at` drifting left, as the spawner does at `stage`.
    station& spawnStation(engine::Vec3 at = {10.5f, 0, 0}) {
        if (!base) makeStation();
        base->transform().setPosition(at);
        base->gameObject().setActive(true);
        base->gameObject().getComponent<engine::Rigidbody>()->setVelocity({-base->speed, 0});
        base->hp = base->hpAll = 1000.0f + 10.0f * static_cast<float>(gm->stage);
        gm->bossStat = 1;
        return *base;
    }

    /// Returns every bullet of the four enemy kinds to its pool, at rest and turned by 45
    /// degrees, so that the next volley shows what it resets.
    void clearBullets() {
        for (const char* kind : {"EnemyBulletA", "EnemyBulletB", "BossBulletA", "BossBulletB"})
            for (engine::GameObject* b : active(kind)) b->setActive(false);
        for (const char* kind : {"BossBulletA", "BossBulletB"})
            if (const ObjectManager::Pool* pool = pools->GetPool(kind))
                for (engine::GameObject* b : *pool) b->transform().setRotation(45.0f);
    }
    int bossBullets() { return activeCount("BossBulletA") + activeCount("BossBulletB"); }
};

/// The impulse a pooled bullet was given (its velocity times its mass; it starts from rest).
inline engine::Vec2 impulseOf(engine::GameObject& bullet) {
    return bullet.getComponent<engine::Rigidbody>()->velocity() * kBulletMass;
}

}  // namespace boss_test
