// The colour cycle, Glow, DisappearScript, coins, enemy bullets and enemy beams.

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "player/CombatFixture.h"
#include "src/projectiles/AlphaEffects.h"
#include "src/projectiles/BeamEffectEnemy.h"
#include "src/projectiles/DisappearScript.h"
#include "src/projectiles/Glow.h"
#include "src/projectiles/LaserSound.h"

using namespace combat_test;

TEST(ColourCycle, BoundsTurnTheDirection) {
    struct Case {
        const char* name;
        float alpha, speed, dt;
        bool update;
        float alphaAfter, speedAfter;
    };
    // A step adds speed * dt, then clamps and turns. 0.95 + 0.1 would be 1.05, so it stops at 1
    // with the speed negated; 0.3 - 0.1 would be 0.2 and stops at 0.25. With update off the move
    // is left out but the clamp still applies.
    const Case cases[] = {
        {"moves", 0.5f, 1.0f, 0.1f, true, 0.6f, 1.0f},
        {"clamped at max", 0.95f, 1.0f, 0.1f, true, 1.0f, -1.0f},
        {"clamped at min", 0.3f, -1.0f, 0.1f, true, 0.25f, 1.0f},
        {"clamp without advancing", 0.1f, -1.0f, 0.1f, false, 0.25f, 1.0f},
        {"frozen time", 0.5f, -1.0f, 0.0f, true, 0.5f, -1.0f},
    };
    for (const Case& c : cases) {
        BeamEffectEnemy::PingPong p;  // 1, 0.25, 1
        p.speed = c.speed;
        const engine::Color out = p.Step({0.2f, 0.4f, 0.6f, c.alpha}, c.update, c.dt);
        EXPECT_NEAR(out.a, c.alphaAfter, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(p.speed, c.speedAfter) << c.name;
        EXPECT_EQ(out.r, 0.2f) << c.name;
        EXPECT_EQ(out.b, 0.6f) << c.name;
    }
    AlphaEffects::PingPong a;
    EXPECT_EQ(a.speed, 1.5f);
    EXPECT_EQ(a.min, 0.5f);
}

TEST(ColourCycle, ABeamFallsAndRisesInThreeQuartersOfASecondEach) {
    BeamEffectEnemy::PingPong p;
    engine::Color c{1, 1, 1, 1};
    p.speed = -1;
    // The range of 0.75 at speed 1 takes six steps of 0.125. These values are exact in binary, so
    // the sixth step lands on the bound rather than beside it.
    for (int i = 0; i < 6; ++i) c = p.Step(c, true, 0.125f);
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(p.speed, -1.0f) << "reaching the bound exactly does not turn yet";
    c = p.Step(c, true, 0.125f);  // the step that would pass it turns at the bound
    EXPECT_FLOAT_EQ(c.a, 0.25f);
    EXPECT_FLOAT_EQ(p.speed, 1.0f);
    // The turning step ended at the bound itself, so the way up again needs six whole steps.
    for (int i = 0; i < 6; ++i) c = p.Step(c, true, 0.125f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(AlphaEffects, OtherModesLeaveTheColourAlone) {
    CombatWorld w;
    AlphaEffects* fx = nullptr;
    w.world.build([&] {
        engine::GameObject& o = w.world.createObject("Pulse");
        o.addComponent<engine::SpriteRenderer>().color = {1, 1, 1, 0.1f};
        fx = &o.addComponent<AlphaEffects>();
    });
    EXPECT_FLOAT_EQ(fx->spriteRenderer->color.a, 0.5f) << "creation brings the alpha inside the range";
    // A mode that does not pulse: at speed 1.5, three frames of 0.1 s would otherwise move the
    // alpha.
    fx->mode = static_cast<AlphaEffects::Mode>(1);
    w.run(3, 0.1f);
    EXPECT_FLOAT_EQ(fx->spriteRenderer->color.a, 0.5f);
}

TEST(Glow, OneStepPerFramePastEachThreshold) {
    CombatWorld w;
    Glow* glow = nullptr;
    w.world.build([&] { glow = &w.world.createObject("Spark").addComponent<Glow>(); });
    // Time adds up over the frames, and a frame takes one step at most: the first, 0.5 s long, is
    // past several thresholds yet grows only to 2, and the next three short frames catch up to 6.
    // The swell holds at 0.54 s, has begun to shrink by 0.64 s, and stays at 1 once back there.
    const struct {
        float dt;
        float scale;
    } frames[] = {{0.5f, 2}, {0.01f, 3}, {0.01f, 4}, {0.01f, 6}, {0.01f, 6},
                  {0.1f, 5}, {0.1f, 4},  {0.1f, 3},  {0.1f, 1},  {1.0f, 1}};
    for (const auto& f : frames) {
        w.world.frame(f.dt);
        EXPECT_EQ(glow->transform().localScale().x, f.scale) << glow->shotDelay;
    }
    // Four steps up and four down; the long last frame adds none.
    EXPECT_EQ(glow->glowStep, 8);

    // Switched on again in the middle of its swell, it starts over from its own size.
    glow->gameObject().setActive(false);
    glow->gameObject().setActive(true);
    // Four frames reaching 0.35 s pass three thresholds, so the swell is caught at 4, well away
    // from its own size of 1.
    w.run(4, 0.0875f);  // 0.35 s
    ASSERT_EQ(glow->transform().localScale().x, 4.0f);
    glow->gameObject().setActive(false);
    glow->gameObject().setActive(true);
    EXPECT_EQ(glow->transform().localScale().x, 1.0f);
    EXPECT_EQ(glow->glowStep, 0);
    EXPECT_EQ(glow->shotDelay, 0.0f);
}

TEST(DisappearScript, RemovesItsObjectAfterItsTime) {
    CombatWorld w;
    // A weak handle, because the object is destroyed while the test still asks about it; the
    // handle turns empty then.
    engine::Weak<engine::GameObject> effect;
    w.world.build([&] {
        engine::GameObject& o = w.world.createObject("Explosion");
        o.addComponent<DisappearScript>().time = 0.5f;
        effect.reset(&o);
    });
    // 0.4 s, short of the 0.5 s set above; the ten frames after the check make it 0.6 s.
    w.run(20, 0.02f);
    EXPECT_TRUE(effect);
    w.run(10, 0.02f);
    EXPECT_FALSE(effect);
}

TEST(Coin, DriftsLeftAndLeavesAtTheBorderOrTheView) {
    CombatWorld w;
    engine::GameObject* coin = w.pools->MakeObj("ItemCoin");
    coin->transform().setPosition({0, 0, 0});
    w.run(10, 0.1f);
    // Ten frames of 0.1 s at 1.5 units a second to the left.
    EXPECT_NEAR(coin->transform().position().x, -1.5f, 1e-4f);
    CombatWorld::touch(*coin->getComponent<CoinScript>(), w.spawn(tagged("BorderBullet")));
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(w.loggedCount("Border!"), 1);
    // Set while the coin lies idle. MakeObj does not reset it, so whoever drops a coin has to
    // write its worth each time.
    coin->getComponent<CoinScript>()->coinSize = 321.0f;
    engine::GameObject* again = w.pools->MakeObj("ItemCoin");
    ASSERT_EQ(again, coin);
    EXPECT_FLOAT_EQ(again->getComponent<CoinScript>()->coinSize, 321.0f) << "the pool keeps the last worth";
    coin->getComponent<CoinScript>()->onLeaveView();
    EXPECT_FALSE(coin->activeSelf());
    // Leaving the view removes the coin without the border's message, so the count stays at one.
    EXPECT_EQ(w.loggedCount("Border!"), 1);
}

TEST(EnemyBullet, SpinsTenDegreesPerFrameOnlyWhenAskedAndLeavesAtTheBorder) {
    for (bool rotate : {false, true}) {
        CombatWorld w;
        engine::GameObject* b = w.pools->MakeObj("EnemyBulletA");
        b->getComponent<EnemyShotScript>()->isRotate = rotate;
        // Frames of two lengths: the turn is 10 degrees a frame whatever the frame time, so six
        // frames make 60.
        w.run(3, 0.05f);
        w.run(3, 0.01f);
        EXPECT_FLOAT_EQ(b->transform().rotation(), rotate ? 60.0f : 0.0f);
        CombatWorld::touch(*b->getComponent<EnemyShotScript>(), w.spawn(tagged("Player")));
        EXPECT_TRUE(b->activeSelf());
        CombatWorld::touch(*b->getComponent<EnemyShotScript>(), w.spawn(tagged("BorderBullet")));
        EXPECT_FALSE(b->activeSelf());
    }
}

TEST(EnemyBeamEffect, SweepsAFanAndRestartsAtItsTop) {
    CombatWorld w;
    BeamEffectEnemy* beam = nullptr;
    engine::GameObject* parent = nullptr;
    w.world.build([&] {
        parent = &w.world.createObject("Ship");
        engine::GameObject& o = w.world.createObject("Beam", parent);
        o.addComponent<engine::SpriteRenderer>();
        beam = &o.addComponent<BeamEffectEnemy>();
        beam->flagRotete = true;
    });
    // Activation happened before the flag was set; switch it on again as the ship does.
    beam->gameObject().setActive(false);
    beam->gameObject().setActive(true);
    EXPECT_FLOAT_EQ(beam->transform().localRotation(), 150.0f);
    // 150 degrees plus 2 s at 30 a second is 210. The speed is already negated when the last of
    // these frames ends, so the next second leads back to 180.
    w.run(16, 0.125f);  // two seconds: reverses in the frame that reaches them
    EXPECT_NEAR(beam->transform().localRotation(), 210.0f, 1e-3f);
    EXPECT_FLOAT_EQ(beam->rotateSpeed, -30.0f);
    w.run(8, 0.125f);
    EXPECT_NEAR(beam->transform().localRotation(), 180.0f, 1e-3f);
    // Switched off on the way back, with the speed at -30; activation has to restore both the
    // angle and the direction.
    beam->gameObject().setActive(false);
    beam->gameObject().setActive(true);
    EXPECT_FLOAT_EQ(beam->transform().localRotation(), 150.0f);
    EXPECT_FLOAT_EQ(beam->rotateSpeed, 30.0f);

    beam->flagStation = true;
    beam->rotateSpeed = 45.0f;
    beam->gameObject().setActive(false);
    beam->gameObject().setActive(true);
    EXPECT_FLOAT_EQ(beam->transform().localRotation(), 0.0f);
    // Five seconds, well past the two after which a plain beam turns round.
    w.run(40, 0.125f);
    EXPECT_FLOAT_EQ(beam->rotateSpeed, 45.0f) << "a station beam never reverses";

    beam->flagRotete = false;
    const float before = beam->transform().localRotation();
    w.run(4, 0.125f);
    EXPECT_FLOAT_EQ(beam->transform().localRotation(), before);
}

TEST(LaserSound, SoundsWhileActiveOnlyWhenSoundWasOnAtActivation) {
    CombatWorld w;
    LaserSound* laser = nullptr;
    w.world.build([&] {
        engine::GameObject& o = w.world.createObject("Beam");
        o.addComponent<engine::AudioSource>().loop = true;
        laser = &o.addComponent<LaserSound>();
        laser->LaserAttackSound = engine::AudioClips::get(w.world, "beam");
        // Left switched off, so that the switching on in the test is the activation that reads the
        // sound flag.
        o.setActive(false);
    });
    ASSERT_NE(laser->LaserAttackSound, nullptr);
    engine::GameObject& beam = laser->gameObject();

    w.data->flagSoundOn = false;
    beam.setActive(true);
    w.data->flagSoundOn = true;
    w.run(3, 0.02f);
    EXPECT_FALSE(laser->LaserSource->isPlaying()) << "switching sound on does not start it";

    // Sound is on by now, and a fresh activation picks that up.
    beam.setActive(false);
    beam.setActive(true);
    w.run(1, 0.02f);
    EXPECT_TRUE(laser->LaserSource->isPlaying());
    w.data->flagSoundOn = false;
    // One frame is enough for the beam to fall silent: unlike switching sound on, switching it off
    // takes effect in the middle of an activation.
    w.run(1, 0.02f);
    EXPECT_FALSE(laser->LaserSource->isPlaying()) << "switching sound off silences it";
}
