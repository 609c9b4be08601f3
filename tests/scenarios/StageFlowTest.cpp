// The chains that span seconds of play, in the real "GameScene" with a fixed seed: the stage
// end after the boss falls, the ship's returns, the end of the game and the watchdog.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "src/enemies/EnemyScript.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/pools/ObjectManager.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrame = 1.5 / 60.0;  // what one frame of lateness may add to a step

/// "GameScene" from a fresh store, with a clock that notes when watched things start to hold.
class Flow {
public:
    explicit Flow(std::uint64_t seed = 5) {
        engine::World::Options options;
        options.seed = seed;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        world->log().setListener([this](std::string_view line) {
            if (line == "boss die check!!!") marks_["watchdog"].push_back(now());
        });
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow("GameScene"));
        watch("boss down", [](GameManager& g, PlayerScript&) { return g.bossStat == 2; });
        watch("stop", [](GameManager&, PlayerScript& s) { return s.isStageFinish; });
        watch("fly out", [](GameManager& g, PlayerScript&) {
            return g.player->activeSelf() && g.player->getComponent<engine::Rigidbody>()->velocity().x == 4.0f;
        });
        watch("cleared", [](GameManager& g, PlayerScript&) { return g.bossStat == 3; });
        watch("ship on", [](GameManager& g, PlayerScript&) { return g.player->activeSelf(); });
        watch("ship off", [](GameManager& g, PlayerScript&) { return !g.player->activeSelf(); });
        watch("armed", [](GameManager& g, PlayerScript& s) { return g.player->activeSelf() && s.boomCount == 3; });
        watch("vulnerable", [](GameManager& g, PlayerScript& s) { return g.player->activeSelf() && !s.isRespawnTime; });
        frame();
    }

    GameManager* gm() const { return world->sceneName() == "GameScene" ? GameManager::instance : nullptr; }
    PlayerScript& ship() const { return *gm()->player->getComponent<PlayerScript>(); }
    /// Unscaled seconds since the world started: the player's clock, running through pauses.
    double now() const { return world->time().unscaledTime(); }

    void frame() {
        world->frame(kDt);
        GameManager* g = gm();
        if (!g) {
            if (world->sceneName() == "EndScene" && marks_["EndScene"].empty()) marks_["EndScene"].push_back(now());
            return;
        }
        for (auto& [name, w] : watches_) {
            const bool on = w.holds(*g, ship());
            if (on && !w.was) marks_[name].push_back(now());
            w.was = on;
        }
        // The player goes on from the result panel at once.
        if (g->achieveMenu->activeSelf() || g->achieveMenuNoAd->activeSelf()) {
            marks_["panel"].push_back(now());
            if (g->achieveMenu->activeSelf()) g->AchieveContinue();
            else g->AchieveNoAdContinue();
        }
        const auto* banner = g->stageAnim->gameObject().getComponent<engine::Text>();
        const float bannerClock = g->stageAnim->clipTime();
        if (bannerClock < bannerClock_) banners_.emplace_back(now(), banner->text());
        bannerClock_ = bannerClock;
        const float fadeClock = g->fadeAnim->clipTime();
        if (fadeClock < fadeClock_ && g->fadeAnim->lastTrigger() == "Out") marks_["fade out"].push_back(now());
        fadeClock_ = fadeClock;
    }
    void run(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) frame();
    }
    /// Runs until `mark` has been noted `n` times; the time of that note.
    double until(const std::string& mark, std::size_t n = 1, double limit = 60) {
        const double end = now() + limit;
        while (marks_[mark].size() < n && now() < end) frame();
        EXPECT_GE(marks_[mark].size(), n) << "no " << mark << " within " << limit << " s";
        return marks_[mark].size() >= n ? marks_[mark][n - 1] : -1.0;
    }
    const std::vector<double>& marks(const std::string& mark) { return marks_[mark]; }
    /// The banner texts shown (each firing of its clip), with their times.
    const std::vector<std::pair<double, std::string>>& banners() const { return banners_; }

    /// No waves: the stage's schedule holds only its boss, spawned by the stage's own spawner.
    EnemyScript& bringBoss() {
        GameManager& g = *gm();
        g.spawnList = {Spawn{0.0f, "K", 2}};
        g.spawnIndex = 0;
        g.maxSpawnDelay = 0;
        while (g.bossStat != 1) frame();
        for (engine::GameObject* o : *g.objectManager->GetPool("Enemy5"))
            if (o->activeSelf()) return *o->getComponent<EnemyScript>();
        ADD_FAILURE() << "the boss entry brought no boss";
        return *g.objectManager->GetPool("Enemy5")->front()->getComponent<EnemyScript>();
    }
    /// Two bombs through the bomb button: enough for the first stages' bosses.
    double bombBoss() {
        for (int i = 0; i < 2; ++i) {
            world->input().pressOperation("BoomTriggerButton");
            frame();
        }
        return until("boss down");
    }
    /// The ship is lost past its invulnerability, as a bomber's blast takes it.
    void loseShip() {
        ship().isRespawnTime = false;
        ship().PlayerDestroy();
        frame();
    }

    std::unique_ptr<engine::World> world;

private:
    struct Watch {
        std::function<bool(GameManager&, PlayerScript&)> holds;
        bool was = false;
    };
    void watch(const std::string& name, std::function<bool(GameManager&, PlayerScript&)> holds) {
        watches_[name] = Watch{std::move(holds)};
    }
    std::map<std::string, Watch> watches_;
    std::map<std::string, std::vector<double>> marks_;
    std::vector<std::pair<double, std::string>> banners_;
    float bannerClock_ = 1e9f, fadeClock_ = 1e9f;
};

TEST(StageFlow, BombingTheBossClearsStageOneAndStageTwoStarts) {
    Flow f;
    f.bringBoss();
    const double down = f.bombBoss();
    EXPECT_NEAR(f.until("stop") - down, 5.0, kFrame);
    EXPECT_NEAR(f.ship().gameObject().getComponent<engine::Rigidbody>()->velocity().x, 0.0f, 0.0f);
    EXPECT_FALSE(f.gm()->boomButtonSet->activeSelf());
    EXPECT_NEAR(f.until("fly out") - down, 8.0, kFrame);
    EXPECT_NEAR(f.until("cleared") - down, 13.0, kFrame);
    EXPECT_FALSE(f.gm()->player->activeSelf());
    EXPECT_NEAR(f.until("panel") - down, 19.0, kFrame);
    f.run(2.1);

    ASSERT_GE(f.banners().size(), 3u);
    const auto& b = f.banners();
    EXPECT_EQ(b[b.size() - 2].second, "STAGE 1\nCLEAR");
    EXPECT_NEAR(b[b.size() - 2].first - down, 13.0, kFrame);
    EXPECT_EQ(b.back().second, "STAGE 2\nSTART");
    EXPECT_NEAR(b.back().first - down, 21.0, kFrame);
    EXPECT_EQ(f.gm()->stage, 1);
    EXPECT_EQ(f.gm()->bossStat, 0);
    EXPECT_EQ(f.gm()->stageText->text(), "STAGE 2");
    // The ship is back at its start, at rest and steerable, with a full stock.
    PlayerScript& ship = f.ship();
    EXPECT_TRUE(ship.gameObject().activeSelf());
    EXPECT_EQ(ship.transform().position(), (engine::Vec3{-3.5f, 0, 0}));
    EXPECT_EQ(ship.gameObject().getComponent<engine::Rigidbody>()->velocity(), (engine::Vec2{0, 0}));
    EXPECT_FALSE(ship.isStageFinish);
    EXPECT_EQ(ship.boomCount, 3);
    EXPECT_TRUE(f.gm()->boomButtonSet->activeSelf());
    EXPECT_EQ(f.marks("panel").size(), 1u);
}

// The boss falls while the ship waits the 2 s of its return.
TEST(StageFlow, ABossFallingWhileTheShipIsAwayClearsTheStageOneSecondLater) {
    struct Case {
        const char* name;
        double bossAfterLoss;
        bool shipReturnsBeforeThePanel;  // the return comes after the clearing
        std::size_t clearingBanners;  // a return that finds the boss down ends the stage again
    };
    const Case cases[] = {
        {"boss 0.5 s after the loss", 0.5, true, 1},
        {"boss 1.5 s after the loss", 1.5, false, 2},
    };
    for (const Case& c : cases) {
        Flow f;
        EnemyScript& boss = f.bringBoss();
        f.loseShip();
        const double lost = f.marks("ship off").back();
        f.run(c.bossAfterLoss - (f.now() - lost));
        boss.OnHit(10000);
        const double down = f.until("boss down");
        EXPECT_NEAR(f.until("cleared") - down, 1.0, kFrame) << c.name;
        const double panel = f.until("panel");
        EXPECT_NEAR(panel - down, 7.0, kFrame) << c.name;
        const bool returned = f.marks("ship on").size() >= 2 && f.marks("ship on")[1] < panel;
        EXPECT_EQ(returned, c.shipReturnsBeforeThePanel) << c.name;
        if (returned) {
            EXPECT_NEAR(f.marks("ship on")[1] - lost, 2.0, kFrame) << c.name;
        }
        std::size_t clears = 0;
        for (const auto& [t, text] : f.banners()) clears += text == "STAGE 1\nCLEAR";
        EXPECT_EQ(clears, c.clearingBanners) << c.name;
        if (c.clearingBanners == 2) {
            EXPECT_NEAR(f.banners().back().first - lost, 4.0, kFrame) << c.name;
        }

        f.run(12);
        EXPECT_EQ(f.gm()->stage, 1) << c.name << ": exactly one stage on";
        EXPECT_EQ(f.marks("panel").size(), 1u) << c.name;
        EXPECT_TRUE(f.gm()->player->activeSelf()) << c.name;
        EXPECT_EQ(f.banners().back().second, "STAGE 2\nSTART") << c.name;
    }
}

// The boss falls with the ship present, then the ship is lost on its way out: its return ends
// the stage a second time, early, while the first chain's clearing is still pending.
TEST(StageFlow, AStageEndedTwiceNeverReachesIntoTheNextStage) {
    Flow f;
    f.bringBoss();
    const double down = f.bombBoss();
    f.run(1.0);
    f.loseShip();
    EXPECT_NEAR(f.until("cleared") - down, 5.0, 2 * kFrame);  // return at +3 finds the boss down
    EXPECT_NEAR(f.until("panel") - down, 11.0, 2 * kFrame);
    f.run(25);  // well past the first chain's own clearing at +13 and its panel at +19

    EXPECT_EQ(f.gm()->stage, 1);
    EXPECT_EQ(f.marks("panel").size(), 1u);
    EXPECT_EQ(f.gm()->bossStat, 0);
    EXPECT_TRUE(f.gm()->player->activeSelf());
    for (const auto& [t, text] : f.banners()) EXPECT_NE(text, "STAGE 2\nCLEAR") << "at " << t - down;
    EXPECT_EQ(f.banners().back().second, "STAGE 2\nSTART");
}

TEST(StageFlow, AMenuPauseDuringTheFlyOutDelaysEveryStep) {
    Flow f;
    f.bringBoss();
    const double down = f.bombBoss();
    f.until("stop");
    f.run(1.0);
    f.world->setTimeScale(0);
    f.run(10.0);
    EXPECT_TRUE(f.marks("fly out").empty());
    f.world->setTimeScale(1);
    EXPECT_NEAR(f.until("fly out") - down, 18.0, 2 * kFrame);
    EXPECT_NEAR(f.until("cleared") - down, 23.0, 2 * kFrame);
    EXPECT_NEAR(f.until("panel") - down, 29.0, 2 * kFrame);
}

// A killer that marks the boss down but never ends the stage: 15 s later the fly-out is forced.
TEST(StageFlow, TheWatchdogForcesTheFlyOutFifteenSecondsAfterTheBossFell) {
    Flow f;
    f.bringBoss().gameObject().setActive(false);
    f.gm()->bossStat = 2;
    const double down = f.until("boss down");
    EXPECT_NEAR(f.until("watchdog") - down, 15.0, 2 * kFrame);
    EXPECT_NEAR(f.until("stop") - down, 15.0, 2 * kFrame);
    EXPECT_NEAR(f.until("cleared") - down, 23.0, 3 * kFrame);
    f.run(20);
    EXPECT_EQ(f.marks("watchdog").size(), 1u) << "once per stage";
    EXPECT_EQ(f.gm()->stage, 1);
}

TEST(StageFlow, TheLastLifeEndsTheGameEvenDuringAStageEnd) {
    Flow f;
    f.bringBoss();
    const double down = f.bombBoss();
    f.ship().life = 1;
    f.loseShip();
    const double lost = f.marks("ship off").back();
    EXPECT_EQ(f.gm()->energy, 0.0f);
    EXPECT_NEAR(f.until("fade out") - lost, 4.0, 2 * kFrame);
    EXPECT_NEAR(f.until("EndScene") - lost, 7.0, 2 * kFrame);
    EXPECT_TRUE(f.marks("cleared").empty()) << "the stage end dies with the scene";
    EXPECT_LT(f.marks("EndScene")[0] - down, 13.0);

    // The ending screen's menu comes up 3 s later; its continue control starts a new game.
    f.run(3.1);
    f.world->input().pressOperation("ButtonStart");
    f.frame();
    f.frame();
    ASSERT_NE(f.gm(), nullptr);
    EXPECT_EQ(f.gm()->energy, 3.0f);
}

// From a fresh store with a finger held still, the waves ram the ship until the game is over.
TEST(StageFlow, AStillShipComesBackTwiceThenTheGameEnds) {
    Flow f(3);
    // The ship holds its fire: no beam or shield drops to hold the waves off, and no boss
    // falls to its shots.
    f.ship().shotMax = std::numeric_limits<float>::infinity();
    f.world->input().fingerDown(1, {640, 360});
    const double end = f.until("EndScene", 1, 600);
    ASSERT_GT(end, 0);
    const auto& offs = f.marks("ship off");
    const auto& ons = f.marks("ship on");
    const auto& vulnerable = f.marks("vulnerable");
    ASSERT_EQ(offs.size(), 3u) << "three lives";
    ASSERT_EQ(ons.size(), 3u) << "the start and two returns";
    EXPECT_EQ(f.marks("armed"), ons) << "every return with 3 bombs";
    for (std::size_t life = 1; life < 3; ++life) {
        EXPECT_NEAR(ons[life] - offs[life - 1], 2.0, kFrame) << "return " << life;
        EXPECT_NEAR(vulnerable[life] - ons[life], 3.0, kFrame) << "invulnerable after return " << life;
    }
    EXPECT_NEAR(f.marks("fade out").back() - offs[2], 4.0, 2 * kFrame);
    EXPECT_NEAR(end - offs[2], 7.0, 2 * kFrame);
}

}  // namespace
