// The stage result panels, the rewarded advertisement and the interstitial in the real game
// scenes with a fixed seed: the panels' texts, the reward and its 40-second power-ups, the
// two 180-second cool-downs across stages and scenes, advertisements closed early or failed,
// and a whole run from the title through a reward and a lost game back to play.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/SceneRegistry.h"
#include "engine/World.h"
#include "engine/render/Animator.h"
#include "engine/ui/Text.h"
#include "src/ads/Admob1.h"
#include "src/game/GameManager.h"
#include "src/player/PlayerScript.h"
#include "src/shared/FormatN0.h"
#include "src/shared/GlobalData.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrame = 1.5 / 60.0;

/// A run of the game in one world with an in-memory store, and the log lines it wrote.
class Game {
public:
    explicit Game(const char* scene = "GameScene", std::uint64_t seed = 7) {
        engine::World::Options options;
        options.seed = seed;
        options.quietLog = true;
        world = std::make_unique<engine::World>(options);
        world->log().setListener([this](std::string_view line) { log_.emplace_back(now(), std::string(line)); });
        engine::SceneRegistry::registerAll(*world);
        EXPECT_TRUE(world->loadSceneNow(scene));
        frame();
    }

    GameManager& gm() const { return *GameManager::instance; }
    GlobalData& data() const { return *GlobalData::instance; }
    PlayerScript& ship() const { return *gm().player->getComponent<PlayerScript>(); }
    double now() const { return world->time().unscaledTime(); }
    bool shown(const char* name) const { return world->find(name) != nullptr; }

    void frame() { world->frame(kDt); }
    void run(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) frame();
    }
    /// Runs until `holds`; the time it first held, or -1 after `limit` seconds.
    double until(const std::function<bool()>& holds, double limit = 60) {
        const double end = now() + limit;
        while (!holds() && now() < end) frame();
        return holds() ? now() : -1.0;
    }
    double untilShown(const char* name, double limit = 60) {
        return until([&] { return shown(name); }, limit);
    }
    /// Taps the control bound to `op`, with `outcome` queued for an advertisement it shows.
    void press(const char* op, const char* outcome = nullptr) {
        if (outcome) world->input().queueAdOutcome(outcome);
        world->input().pressOperation(op);
        frame();
    }

    /// Plays the current stage to its result panel: once its schedule is built it holds only
    /// the boss, which two bombs bring down. The time the panel opened.
    double clearStage() {
        EXPECT_NE(until([&] { return world->sceneName() == "GameScene" && gm().isInvoking("SpawnOK"); }), -1);
        gm().spawnList = {Spawn{0.0f, "K", 2}};
        gm().spawnIndex = 0;
        gm().maxSpawnDelay = 0;
        EXPECT_NE(until([&] { return gm().bossStat == GameManager::kBossFight; }), -1);
        for (int i = 0; i < 2; ++i) press("BoomTriggerButton");
        EXPECT_EQ(gm().bossStat, GameManager::kBossDestroyed);
        return until([&] { return shown("achieveMenu") || shown("achieveMenuNoAd"); });
    }
    /// The ship's last life is lost (past its invulnerability, as a bomber's blast takes it).
    void loseEveryLife() {
        while (world->sceneName() == "GameScene" && ship().life > 0) {
            until([&] { return gm().player->activeSelf() && !ship().isRespawnTime; });
            ship().isRespawnTime = false;
            ship().PlayerDestroy();
            frame();
        }
    }

    /// How many log lines equal `line`.
    int logged(const std::string& line) const {
        int n = 0;
        for (const auto& [t, l] : log_) n += l == line;
        return n;
    }
    /// The time of the `n`-th log line `line` (1 for the first), or -1.
    double loggedAt(const std::string& line, int n = 1) const {
        for (const auto& [t, l] : log_)
            if (l == line && --n == 0) return t;
        return -1;
    }

    std::unique_ptr<engine::World> world;

private:
    std::vector<std::pair<double, std::string>> log_;
};

const std::string kInterstitialShown = "HandleAdOpened event received";

TEST(ResultPanel, ShowsTheHitRatioTruncatedAndTheStagePointsGrouped) {
    struct Case {
        int hit, all, points;
        const char* ratio;
    };
    const Case cases[] = {
        {35, 40, 950, "87% (35/40)"},
        {40, 40, 1234567, "100% (40/40)"},
        {1, 3, 0, "33% (1/3)"},
        {0, 0, 0, "0% (0/0)"},  // a stage in which nothing came
    };
    for (const Case& c : cases) {
        Game r;
        r.data().hitEnemyNum = c.hit;
        r.data().allEnemyNum = c.all;
        r.data().stageScore = c.points;
        for (const bool full : {true, false}) {
            if (full) r.gm().AchieveMenuSet();
            else r.gm().AchieveMenuNoAdSet();
            engine::Text* ratio = full ? r.gm().hitRatioText : r.gm().hitRatioNoAdText;
            engine::Text* points = full ? r.gm().stageScoreText : r.gm().stageScoreNoAdText;
            EXPECT_EQ(ratio->text(), c.ratio);
            EXPECT_EQ(points->text(), formatN0(c.points));
        }
    }
    EXPECT_EQ(formatN0(950), "950");
    EXPECT_NE(formatN0(1234567).find_first_not_of("0123456789"), std::string::npos) << "grouped";
}

TEST(ResultPanel, OpeningClosesTheMenuTheFullPanelBackToItsMainPage) {
    for (const bool full : {true, false}) {
        Game r;
        r.press("MenuActive");
        r.press("GameConfig");
        ASSERT_TRUE(r.shown("ConfigMenuSet"));
        // A panel is scheduled in game time, so it only comes while the menu lets time run.
        r.world->setTimeScale(1.0f);
        if (full) r.gm().AchieveMenuSet();
        else r.gm().AchieveMenuNoAdSet();
        EXPECT_FALSE(r.shown("menuSet")) << full;
        EXPECT_EQ(r.world->time().timeScale(), 1.0f) << full;
        r.gm().achieveMenu->setActive(false);
        r.gm().achieveMenuNoAd->setActive(false);
        r.gm().achieveText->setActive(false);
        r.frame();  // the pause control, aside while the settings page showed, comes back
        r.press("MenuActive");
        EXPECT_EQ(r.shown("MainMenuSet"), full) << "the full panel resets the menu to its main page";
        EXPECT_EQ(r.shown("ConfigMenuSet"), !full) << "the reduced one keeps the page";
    }
}

TEST(ResultPanel, TheBannerBlinksHalfASecondHiddenHalfShownWhileThePanelShows) {
    Game r;
    r.gm().AchieveMenuSet();
    EXPECT_FALSE(r.gm().adBG->activeSelf()) << "hidden for the first half second";
    std::vector<bool> states;
    for (int i = 0; i < 4; ++i) {
        r.run(0.25);
        states.push_back(r.gm().adBG->activeSelf());
        r.run(0.25);
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true}));
    r.gm().AchieveMenuSet();  // a second request while shown changes nothing
    r.run(0.25);
    EXPECT_FALSE(r.gm().adBG->activeSelf());
    r.press("AchieveContinue");
    const bool left = r.gm().adBG->activeSelf();
    r.run(2);
    EXPECT_EQ(r.gm().adBG->activeSelf(), left) << "the blink stops with the panel";
}

TEST(ResultPanel, AWatchedRewardGivesTheNextStageOnly40SecondBeamsAndShield) {
    Game r;
    r.clearStage();
    ASSERT_TRUE(r.shown("achieveMenu"));
    r.press("UserChoseToWatchAd", "earn");
    const double earned = r.until([&] { return !r.shown("achieveMenu"); }, 1);
    EXPECT_NE(earned, -1) << "the result panel is hidden at once";
    EXPECT_FALSE(r.shown("achieveText"));
    EXPECT_NEAR(r.untilShown("RewardMenu", 2) - earned, 1.0, kFrame);
    EXPECT_TRUE(r.shown("RewardTitle"));
    const double shownAt = r.now();
    EXPECT_NEAR(r.until([&] { return !r.shown("RewardMenu"); }, 5) - shownAt, 4.0, kFrame);
    EXPECT_FALSE(r.shown("RewardTitle"));
    EXPECT_EQ(r.logged(kInterstitialShown), 0) << "no interstitial on the reward path";
    const double closed = r.now();
    EXPECT_NEAR(r.until([&] { return r.gm().stage == 1 && r.gm().isInvoking("SpawnOK"); }, 3) - closed, 2.0, kFrame);
    EXPECT_EQ(r.gm().maxLaserBlueTime, 40.0f);
    EXPECT_EQ(r.gm().maxLaserRedTime, 40.0f);
    EXPECT_EQ(r.gm().maxShieldTime, 40.0f);

    r.clearStage();
    EXPECT_TRUE(r.shown("achieveMenuNoAd")) << "the reward's cool-down runs";
    EXPECT_FALSE(r.data().flagRewardItems);
    r.press("AchieveNoAdContinue");
    r.until([&] { return r.gm().stage == 2 && r.gm().isInvoking("SpawnOK"); });
    EXPECT_EQ(r.gm().maxLaserBlueTime, 20.0f) << "the stage after gets the usual 20 s";
    EXPECT_EQ(r.gm().maxShieldTime, 20.0f);
}

TEST(ResultPanel, AnAdvertisementClosedEarlyGivesNothingAndThePanelStays) {
    Game r;
    r.clearStage();
    r.press("UserChoseToWatchAd", "close");
    r.run(3);
    EXPECT_TRUE(r.shown("achieveMenu"));
    EXPECT_FALSE(r.data().flagAdCoolTime);
    EXPECT_FALSE(r.shown("RewardMenu"));
    EXPECT_EQ(r.gm().stage, 0);
    // The next one has loaded meanwhile and can be watched to the end.
    r.press("UserChoseToWatchAd", "earn");
    EXPECT_NE(r.untilShown("RewardMenu", 2), -1);
}

TEST(ResultPanel, FailedAdvertisementsLeaveTheGamePlayable) {
    Game r;
    r.clearStage();
    r.press("UserChoseToWatchAd", "fail");  // fails to show, and the next load fails too
    r.press("UserChoseToWatchAd");  // not loaded: a fresh one is loaded, and fails
    r.run(2);
    EXPECT_EQ(r.logged("AD button"), 2);
    EXPECT_TRUE(r.shown("achieveMenu")) << "nothing was earned";
    EXPECT_FALSE(r.shown("RewardMenu"));
    EXPECT_FALSE(r.data().flagAdCoolTime);
    r.press("AchieveContinue");
    EXPECT_TRUE(r.data().flagAdCoolTimePop) << "the cool-down starts with or without an interstitial";
    EXPECT_FALSE(r.shown("achieveMenu"));
    EXPECT_NE(r.until([&] { return r.gm().stage == 1 && r.gm().isInvoking("SpawnOK"); }, 3), -1);
    r.run(5);
    EXPECT_EQ(r.world->sceneName(), "GameScene");
    EXPECT_TRUE(r.gm().player->activeSelf());
}

TEST(ResultPanel, AnInterstitialNotReadyIsLoggedAndRequestedAgain) {
    Game r;
    r.run(2);  // the first interstitial has loaded
    Admob1& ads = *Admob1::instance;
    ads.ShowInterstitial();
    r.frame();
    EXPECT_EQ(r.logged(kInterstitialShown), 1);
    EXPECT_EQ(r.logged("HandleAdClosed event received"), 1);
    ads.ShowInterstitial();  // its successor is still loading
    EXPECT_EQ(r.logged("NOT Loaded Interstitial"), 1);
    r.run(2);
    EXPECT_EQ(r.logged(kInterstitialShown), 1) << "nothing is shown by the retry";
    // A failed show makes the next load fail: logged with the service's message, then loaded again.
    r.world->input().queueAdOutcome("fail");
    ads.ShowInterstitial();
    r.run(2);
    ads.ShowInterstitial();
    r.run(2);
    EXPECT_EQ(r.logged("interstitial Failed : no advertisement to show (simulated failure)"), 1);
    ads.ShowInterstitial();
    r.run(2);
    ads.ShowInterstitial();
    r.frame();
    EXPECT_EQ(r.logged(kInterstitialShown), 2);
}

TEST(ResultPanel, BothCoolDownsLast180SecondsAcrossStagesAndScenes) {
    Game r;
    // Stage 1: a watched reward starts the reward-ad cool-down; no interstitial on its path.
    r.clearStage();
    r.press("UserChoseToWatchAd", "earn");
    const double reward = r.until([&] { return r.loggedAt("Coroutine Start") != -1; }, 2);
    ASSERT_NE(reward, -1);
    // Stage 2, within 180 s: the reduced panel; its continue shows the first interstitial.
    r.clearStage();
    ASSERT_TRUE(r.shown("achieveMenuNoAd"));
    r.press("AchieveNoAdContinue");
    const double pop = r.loggedAt("CoroutinePop Start");
    ASSERT_NE(pop, -1);
    r.frame();
    EXPECT_EQ(r.logged(kInterstitialShown), 1);
    // Stage 3: both still run; no interstitial.
    r.clearStage();
    ASSERT_TRUE(r.shown("achieveMenuNoAd"));
    r.press("AchieveNoAdContinue");
    r.frame();
    EXPECT_EQ(r.logged(kInterstitialShown), 1);
    // The game is lost; the cool-downs go on counting on the ending screen and in the next game.
    r.until([&] { return r.gm().isInvoking("SpawnOK"); });
    r.loseEveryLife();
    ASSERT_NE(r.until([&] { return r.world->sceneName() == "EndScene"; }, 10), -1);
    EXPECT_TRUE(r.data().flagAdCoolTime);
    EXPECT_TRUE(r.data().flagAdCoolTimePop);
    EXPECT_NEAR(r.until([&] { return r.loggedAt("Coroutine End") != -1; }, 180) - reward, 180.0, kFrame);
    EXPECT_NEAR(r.until([&] { return r.loggedAt("Coroutinepop End") != -1; }, 180) - pop, 180.0, kFrame);
    EXPECT_FALSE(r.data().flagAdCoolTime);
    EXPECT_FALSE(r.data().flagAdCoolTimePop);
    // Both over: the next game's full panel again, and its continue shows an interstitial.
    r.press("ButtonStart");
    ASSERT_EQ(r.world->sceneName(), "GameScene");
    r.clearStage();
    EXPECT_TRUE(r.shown("achieveMenu"));
    r.press("AchieveContinue");
    r.frame();
    EXPECT_EQ(r.logged(kInterstitialShown), 2);
}

TEST(WholeGame, FromTheTitleThroughARewardAndALostGameBackToPlay) {
    Game r("IntroScene");  // a fresh store
    const auto banner = [&] { return r.gm().stageAnim->gameObject().getComponent<engine::Text>()->text(); };
    r.press("ButtonStart");
    r.frame();
    ASSERT_EQ(r.world->sceneName(), "GameScene");
    EXPECT_EQ(banner(), "STAGE 1\nSTART");

    // Stage 1 to its result panel, and the reward.
    r.clearStage();
    ASSERT_TRUE(r.shown("achieveMenu"));
    EXPECT_NE(r.gm().hitRatioText->text().find("% ("), std::string::npos);
    r.press("UserChoseToWatchAd", "earn");
    EXPECT_NE(r.untilShown("RewardMenu", 2), -1);
    ASSERT_NE(r.until([&] { return r.gm().stage == 1 && r.gm().isInvoking("SpawnOK"); }, 8), -1);
    EXPECT_EQ(banner(), "STAGE 2\nSTART");

    // Stage 2 with 40-second power-ups.
    r.gm().InitShieldTime();
    const double on = r.now();
    r.run(30);
    EXPECT_TRUE(r.gm().flagShieldTime);
    EXPECT_NEAR(r.until([&] { return !r.gm().flagShieldTime; }, 15) - on, 40.0, kFrame) << "the shield lasts 40 s";

    // Every life lost: the ending screen, and from it back to play at the stage reached.
    r.loseEveryLife();
    ASSERT_NE(r.until([&] { return r.world->sceneName() == "EndScene"; }, 10), -1);
    EXPECT_NE(r.untilShown("EndMenu", 4), -1);
    r.press("ButtonStart");
    r.frame();
    ASSERT_EQ(r.world->sceneName(), "GameScene");
    EXPECT_EQ(banner(), "STAGE 2\nSTART");
    r.run(5);
    EXPECT_TRUE(r.gm().player->activeSelf());
}

}  // namespace
