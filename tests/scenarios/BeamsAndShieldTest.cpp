// The ship's beams and shield in "GameScene": switched on as their pick-ups do, they meet
// what the scene puts in their way through the physics world, show their seconds, and
// leave with the boss alarm or their time.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManagerProbe.h"
#include "src/enemies/EnemyScript.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"
#include "src/projectiles/ShieldEffect.h"
#include "src/shared/GlobalData.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TraceReader.h"

namespace {

// Plays the game scene inside the test process in fixed steps of a sixtieth of a second and checks
// the beams, the shield, their HUD slots and the hull warning on the live objects. Each test
// builds its own Game, which loads the scene and keeps pointers to the manager and the ship. The
// test then starts a power-up on the manager, lays pooled objects in the ship's way and steps time
// with run. Nothing moves or collides between those steps, so effects are checked after frames
// have run, while switches that act at once are checked straight away.
constexpr float kDt = 1.0f / 60.0f;

// The two raw pointers lead into the scene that the constructor loaded. They hold only while that
// scene stands, so a test that loads the scene again reads GameManager::instance afresh instead of
// gm.
struct Game {
    std::unique_ptr<engine::World> world;
    GameManager* gm = nullptr;
    PlayerScript* ship = nullptr;

    explicit Game(std::uint64_t seed) {
        engine::World::Options options;
        options.seed = seed;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow("GameScene"));
        gm = GameManager::instance;
        ship = gm->player->getComponent<PlayerScript>();
        world->frame(kDt);
    }
    void run(float seconds) {
        // Rounds to the nearest whole frame. 0.1 s over 1/60 s may come out a hair under 6 in
        // floats, and truncating alone could then step 5 frames; adding a half gives 6.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world->frame(kDt);
    }
    /// A pooled object of `kind`, at rest `ahead` units in front of the ship.
    engine::GameObject& ahead(const char* kind, float ahead) {
        engine::GameObject* o = gm->objectManager->MakeObj(kind);
        EXPECT_NE(o, nullptr) << kind;
        // The ship's position is read once, at the call. The object does not follow if the ship
        // moves later, and an offset of 0 lays it right on the ship.
        const engine::Vec3 at = ship->transform().position();
        o->transform().setPosition({at.x + ahead, at.y, 0});
        // Clears any velocity the object came with, so that it stays where it was put while the
        // frames run.
        if (auto* body = o->getComponent<engine::Rigidbody>()) body->setVelocity({0, 0});
        return *o;
    }
    engine::Text& seconds() {
        // Reaches the label through the shield's own reference, then checks that it is the object
        // named "ShieldSeconds", the name by which the HUD test looks it up.
        engine::Text* display = gm->shield->getComponent<ShieldEffect>()->Second.get();
        EXPECT_NE(display, nullptr);
        EXPECT_EQ(display->gameObject().name(), "ShieldSeconds");
        return *display;
    }
};

}  // namespace

TEST(BeamsInTheScene, TheBlueBeamDestroysAShipInItsWayAndPassesTheStageBoss) {
    Game g(5);
    engine::GameObject& boss = g.ahead("Enemy5", 9.0f);
    auto* bossScript = boss.getComponent<EnemyScript>();
    // Read before the beam starts, so the later comparison shows that not a single point was
    // taken. The fighter stands at 4 units and the boss at 9 on the same line, so both are in the
    // beam's way.
    const float bossHp = bossScript->hp;
    engine::GameObject& fighter = g.ahead("Enemy3", 4.0f);  // 80 hit points
    const int kills = GlobalData::instance->hitEnemyNum;
    g.gm->InitLaserBlueTime();
    g.run(0.1f);
    EXPECT_FALSE(fighter.activeSelf());
    EXPECT_EQ(GlobalData::instance->hitEnemyNum, kills + 1);
    EXPECT_TRUE(boss.activeSelf());
    EXPECT_EQ(bossScript->hp, bossHp);
    EXPECT_EQ(g.gm->bossStat, 0);
}

TEST(BeamsInTheScene, TheRedBeamBlinksAndHitsWhatCameInWhileItWasOff) {
    Game g(6);
    g.gm->InitLaserRedTime();
    EXPECT_TRUE(g.gm->laserRed->activeSelf());
    // The beam is on for 0.4 s and off for 0.2 s. At 0.45 s it is off and the fighter is laid in
    // its way; at 0.55 s it is still off and the fighter lives; by 0.65 s it has been back on
    // since 0.6 s and has hit.
    g.run(0.45f);
    ASSERT_FALSE(g.gm->laserRed->activeSelf()) << "off after 0.4 s";
    engine::GameObject& fighter = g.ahead("Enemy0", 3.0f);
    g.run(0.1f);
    EXPECT_TRUE(fighter.activeSelf()) << "nothing hits while it is off";
    g.run(0.1f);
    EXPECT_TRUE(g.gm->laserRed->activeSelf()) << "back on 0.2 s later";
    EXPECT_FALSE(fighter.activeSelf());
}

TEST(BeamsInTheScene, TheBossAlarmSwitchesBothBeamsOff) {
    for (const bool red : {false, true}) {
        Game g(7);
        if (red) g.gm->InitLaserRedTime();
        else g.gm->InitLaserBlueTime();
        // Replaces the stage's list with a single entry and rewinds the index, so that the direct
        // SpawnEnemy call takes this entry now instead of waiting for the stage to reach its boss.
        g.gm->spawnList = {Spawn{0.0f, "K", 2}};
        g.gm->spawnIndex = 0;
        GameManagerProbe::SpawnEnemy(*g.gm);
        EXPECT_EQ(g.gm->bossStat, 1);
        EXPECT_FALSE(g.gm->flagLaserBlueTime || g.gm->flagLaserRedTime) << red;
        // One second is longer than a whole blink of 0.4 s on and 0.2 s off, so a switch-on still
        // waiting from before the alarm would have had its turn.
        g.run(1.0f);
        EXPECT_FALSE(g.gm->laserBlue->activeSelf()) << red;
        EXPECT_FALSE(g.gm->laserRed->activeSelf()) << red << ": no blink brings it back";
    }
}

TEST(ShieldInTheScene, StopsBulletsShowsItsSecondsAndLeavesWithItsTime) {
    Game g(8);
    EXPECT_FALSE(g.seconds().gameObject().activeInHierarchy()) << "hidden without a shield";
    g.run(3.5f);  // past the ship's invulnerability
    // While the ship is invulnerable a full hull would prove nothing about the shield, so the test
    // stops here if that time has not run out.
    ASSERT_FALSE(g.ship->isRespawnTime);
    g.gm->InitShieldTime();
    EXPECT_TRUE(g.seconds().gameObject().activeInHierarchy());
    EXPECT_EQ(g.seconds().text(), "20");
    engine::GameObject& bullet = g.ahead("EnemyBulletA", 0.0f);
    g.run(0.1f);
    EXPECT_FALSE(bullet.activeSelf());
    EXPECT_EQ(g.ship->protectCount, PlayerScript::kFullHull);
    // With the 0.1 s before it, 5.1 s have passed and 14.9 s remain, shown as 15. The next 15.1 s
    // bring the total to 20.2 s, just past the shield's 20.
    g.run(5.0f);
    EXPECT_EQ(g.seconds().text(), "15");
    g.run(15.1f);
    EXPECT_FALSE(g.gm->shield->activeSelf());
    EXPECT_FALSE(g.seconds().gameObject().activeInHierarchy());
}

TEST(ShieldInTheScene, ASceneLoadWithTheShieldOnIsClean) {
    Game g(9);
    g.gm->InitShieldTime();
    g.run(0.5f);
    EXPECT_TRUE(g.world->loadSceneNow("GameScene"));
    g.world->frame(kDt);
    // The new scene brings its own manager, so the check goes through the instance and not through
    // g.gm, which belongs to the scene just replaced.
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_FALSE(GameManager::instance->shield->activeSelf());
}

TEST(ShieldInTheScene, TouchingTheStageBossOrTheStationClearsTheStageAtOnce) {
    for (const char* boss : {"Enemy5", "Station"}) {
        Game g(10);
        g.gm->InitShieldTime();
        engine::GameObject* target = nullptr;
        if (std::string_view{boss} == "Station") {
            // The station is an object the manager already holds, not one made by the pool, so it
            // is moved onto the ship first and only then switched on.
            target = g.gm->enemyStation;
            target->transform().setPosition(g.ship->transform().position());
            target->setActive(true);
        } else {
            target = &g.ahead(boss, 0.0f);
        }
        // Neither target came in through the boss alarm, so the fight state is set by hand before
        // the first frame in which they touch.
        g.gm->bossStat = GameManager::kBossFight;
        const auto banner = [&] { return g.gm->stageAnim->gameObject().getComponent<engine::Text>()->text(); };
        g.run(0.1f);
        EXPECT_FALSE(target->activeSelf()) << boss;
        EXPECT_EQ(g.gm->bossStat, GameManager::kStageCleared) << boss << ": no fly-out first";
        EXPECT_EQ(banner(), "STAGE 1\nCLEAR") << boss;
        EXPECT_FALSE(g.gm->flagShieldTime) << boss;
        EXPECT_FALSE(g.gm->player->activeSelf()) << boss;
        EXPECT_EQ(g.gm->coin, 0.0f) << boss << ": nothing dropped, nothing picked up";
        g.run(6.1f);  // the result panel after 6 s
        ASSERT_TRUE(g.gm->achieveMenu->activeSelf()) << boss;
        g.gm->AchieveContinue();
        g.run(2.4f);  // the next stage 2 s after it closes
        // Stages count from 0, while the banner counts from 1: stage 1 reads "STAGE 2".
        EXPECT_EQ(g.gm->stage, 1) << boss;
        EXPECT_EQ(banner(), "STAGE 2\nSTART") << boss;
        EXPECT_TRUE(g.gm->player->activeSelf()) << boss << ": the ship is back for stage 2";
    }
}

namespace {

engine::UiRect& rectOf(engine::World& w, const char* name) {
    engine::GameObject* o = w.find(name);
    EXPECT_NE(o, nullptr) << name;
    return *o->getComponent<engine::UiRect>();
}

}  // namespace

TEST(PowerUpsOnTheHud, EachRunningPowerUpShowsItsSecondsAndAShrinkingBarPackedInARow) {
    Game g(8);
    g.run(3.5f);
    // Has to come before InitLaserBlueTime, so that the beam starts with 40 s as its full length.
    // At 10.1 s in, 29.9 s remain: the text shows 30 and the bar stands at 29.9 / 40, about 0.75.
    g.gm->maxLaserBlueTime = 40.0f;  // a watched reward's length
    g.gm->InitRocketTime();
    g.run(0.1f);
    g.gm->InitLaserBlueTime();  // ends the rocket: one weapon at a time
    g.gm->InitShieldTime();
    g.run(0.1f);
    const auto* blue = g.world->find("BlueBeamTime");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(g.world->find("RocketTime"), nullptr) << "the replaced rocket's slot goes";
    EXPECT_EQ(blue->getComponent<engine::Text>()->text(), "40") << "the 40-second reward shows as 40";
    EXPECT_LT(rectOf(*g.world, "BlueBeamTime").anchoredPosition.x, rectOf(*g.world, "ShieldSeconds").anchoredPosition.x)
        << "beam first, shield beside it";
    g.run(10.0f);
    EXPECT_EQ(blue->getComponent<engine::Text>()->text(), "30");
    const auto* bar = blue->getComponentInChildren<engine::Image>();
    ASSERT_NE(bar, nullptr);
    // Starts outside the range of a fill, so if no child is called "Left" the check below fails
    // instead of passing on a default.
    float fill = -1;
    for (engine::GameObject* c : blue->children())
        if (c->name() == "Left") fill = c->getComponent<engine::Image>()->fill();
    EXPECT_NEAR(fill, 0.75f, 0.01f);
    g.gm->InitRocketTime();  // the beam goes, the rocket comes back: it now leads the row
    g.run(0.1f);
    EXPECT_EQ(g.world->find("BlueBeamTime"), nullptr);
    EXPECT_LT(rectOf(*g.world, "RocketTime").anchoredPosition.x, rectOf(*g.world, "ShieldSeconds").anchoredPosition.x);
    EXPECT_EQ(g.world->find("RocketTime")->getComponent<engine::Text>()->text(), "60");
}

TEST(HullOnTheHud, AQuarterOfTheHullOrLessBlinksTheBarAndWarnsOnce) {
    Game g(8);
    g.run(3.5f);
    const testsupport::ScratchDir dir("hull");
    const auto trace = dir.path() / "t.jsonl";
    ASSERT_TRUE(g.world->trace().open(trace.string()));
    // Closes the trace before counting, so that the file is complete when it is read. Sounds
    // played after the first call are not recorded, which is why both counts come at the end of
    // the test.
    const auto sounds = [&](const char* clip) {
        g.world->trace().close();
        int n = 0;
        for (const std::string& l : tracetest::lines(trace)) n += l.find(clip) != std::string::npos;
        return n;
    };
    engine::Image* fill = g.ship->healthBarFill;
    ASSERT_NE(fill, nullptr);
    // Fourteen hits leaving 6 means a full hull of 20, whose quarter is 5. The ship starts at 0.3,
    // and the two bullets take it to 5 and then to 4, both within the warning range, yet the
    // warning may sound only on the way in.
    g.ship->protectCount = 6;  // as after 14 hits, bar and all
    fill->setFillAmount(6.0f / PlayerScript::kFullHull);
    g.run(1.0f);
    EXPECT_EQ(fill->color.g, 1.0f) << "steady above a quarter";
    for (int i = 0; i < 2; ++i) {
        g.ahead("EnemyBulletA", 0.0f);
        g.run(0.5f);
    }
    EXPECT_EQ(g.ship->protectCount, 4);
    bool red = false, pale = false;
    // The phase of the blink is not known here, so a full second of frames is watched and each
    // colour needs to turn up only once.
    for (int i = 0; i < 60; ++i) {
        g.world->frame(kDt);
        red |= fill->color.g < 0.5f;
        pale |= fill->color.g > 0.5f;
    }
    EXPECT_TRUE(red && pale) << "the bar blinks";
    EXPECT_EQ(sounds("\"clip\":\"hit\""), 2) << "each bullet on the ship sounds its own hit";
    EXPECT_EQ(sounds("\"clip\":\"lowhull\""), 1) << "the warning sounds once as the hull falls to a quarter";
}
