/*
 * Drives the simulated advertisement service through a world's frames and checks which events its
 * handlers hear, in what order and on which thread. The fixture makes a quiet world with a trace
 * and adds the service to it; run() steps it by frames of 0.1 s, and the recorder collects events
 * under a lock, since they may come from the service's own thread. Tests in frame time read the
 * events right after a frame, while the real-time card test waits for them. The world must go
 * before the recorder, as the handlers point at it.
 */
#include "engine/ads/SimulatedAds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/World.h"
#include "tests/support/TraceReader.h"
#include "support/ScratchDir.h"

namespace {

using namespace engine;
using namespace std::chrono_literals;
using Events = std::vector<std::string>;

/// Collects an advertisement's events as the service delivers them, with the thread each
/// came on.
class Recorder {
public:
    // The handlers keep `this`, so the recorder must outlive their last call. Only a rewarded
    // advertisement has earnedReward; for an interstitial the cast gives null and that handler is
    // left out.
    void attach(Ad& ad) {
        ad.loaded.add([this] { add("loaded"); });
        ad.failedToLoad.add([this](const std::string& m) { add("failed-to-load: " + m); });
        ad.opening.add([this] { add("opening"); });
        ad.closed.add([this] { add("closed"); });
        ad.failedToShow.add([this](const std::string& m) { add("failed-to-show: " + m); });
        if (auto* r = dynamic_cast<RewardedAd*>(&ad)) r->earnedReward.add([this](const AdReward&) { add("earned"); });
    }
    // Runs on whichever thread delivers the event, so the list and the thread flag change under
    // the lock.
    void add(std::string e) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(e));
        if (std::this_thread::get_id() == testThread_) onTestThread_ = true;
        changed_.notify_all();
    }
    /// Takes what has arrived so far.
    Events take() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    /// Waits (real time) until `n` events have arrived, then takes them.
    Events waitFor(std::size_t n) {
        std::unique_lock lock(mutex_);
        // Gives up after 5 s and returns what there is, so a missing event fails the caller's
        // comparison and does not hang the test.
        changed_.wait_for(lock, 5s, [&] { return events_.size() >= n; });
        return std::exchange(events_, {});
    }
    bool anyOnTestThread() const { return onTestThread_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    Events events_;
    std::thread::id testThread_ = std::this_thread::get_id();
    bool onTestThread_ = false;
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Options o;
        o.quietLog = true;
        world_ = std::make_unique<World>(o);
        ASSERT_TRUE(world_->trace().open(dir_ + "/trace.jsonl"));
    }
    // Members die in reverse order, which would take rec_ before world_. Resetting the world here
    // ends the service while the recorder its handlers point at is still alive.
    void TearDown() override { world_.reset(); }
    SimulatedAds& service(SimulatedAds::Settings s = {.realTime = false}) {
        return world_->addModule<SimulatedAds>(*world_, s);
    }
    void run(double seconds) {
        // The small margin absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which
        // is below 1.0 and would start an eleventh frame.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) world_->frame(0.1f);
    }
    AdRequest request() {
        AdRequest r;
        r.addTestDevice("0123456789ABCDEF0123456789ABCDEF");
        return r;
    }
    /// The trace's `ad` events as "op unit".
    Events traced() {
        // Closing comes first so that the whole trace is in the file when it is read, which makes
        // this a call for the end of a test.
        world_->trace().close();
        Events out;
        for (const std::string& line : tracetest::events(dir_ + "/trace.jsonl", "ad"))
            out.push_back(tracetest::field(line, "op") + " " + tracetest::field(line, "unit"));
        return out;
    }

    testsupport::ScratchDir scratch_{"starlance-ads"};
    const std::string dir_ = scratch_.path().string();
    std::unique_ptr<World> world_;
    Recorder rec_;
};

// The load takes about a second: 9 frames of 0.1 s are too few, 11 are enough. The ignored second
// load() still leaves its line in the trace, but there is only one loaded event.
TEST_F(AdsTest, LoadsAfterTheDelayWithEventsFromTheServiceThread) {
    SimulatedAds& ads = service();
    auto ad = ads.createRewardedAd("unit/1");
    rec_.attach(*ad);
    ad->load(request());
    ad->load(request());  // already loading: ignored
    run(0.9);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(rec_.take().empty());
    run(0.2);
    EXPECT_TRUE(ad->isLoaded());
    EXPECT_EQ(rec_.take(), Events{"loaded"});
    EXPECT_FALSE(rec_.anyOnTestThread()) << "handlers run on the service's thread, as on a phone";
    EXPECT_EQ(traced(), (Events{"load unit/1", "load unit/1", "loaded unit/1"}));
}

// Objects nobody holds any more are handed out again: as new as a fresh one, for its new unit.
TEST_F(AdsTest, AnAdvertisementHandedOutAgainStartsAfresh) {
    SimulatedAds& ads = service();
    std::vector<const Ad*> seen;
    for (int round = 0; round < 6; ++round) {
        const std::string unit = "unit/" + std::to_string(round);
        auto ad = ads.createRewardedAd(unit);
        seen.push_back(ad.get());
        EXPECT_EQ(ad->unitId(), unit);
        EXPECT_FALSE(ad->isLoaded()) << round;
        rec_.attach(*ad);
        ad->load(request());
        run(1.1);
        ASSERT_TRUE(ad->isLoaded()) << round;
        ad->show();
        run(0.1);
        // Only this round's handlers heard it: none of an earlier life of the object.
        EXPECT_EQ(rec_.take(), (Events{"loaded", "opening", "earned", "closed"})) << round;
    }
    std::sort(seen.begin(), seen.end());
    // std::unique drops only neighbouring duplicates, hence the sort. Six rounds with fewer than
    // six addresses mean that at least one object was handed out twice.
    EXPECT_LT(std::unique(seen.begin(), seen.end()) - seen.begin(), 6) << "the objects came back";
    // One that is still held is never handed out.
    auto held = ads.createInterstitialAd("pop");
    auto other = ads.createInterstitialAd("pop");
    EXPECT_NE(held.get(), other.get());
}

TEST_F(AdsTest, AWindowsServiceKeepsTimeByItsFramesAndHandsOverAtAFramesStart) {
    // However long the frames really take, only their measured times count: a replay of them
    // sees every event at the same frame.
    SimulatedAds& ads = service({.loadDelay = 1.0, .cardSeconds = 0.5, .realTime = true, .frameClock = true});
    auto ad = ads.createRewardedAd("unit/1");
    rec_.attach(*ad);
    ad->load(request());
    // Real time passes here without a frame, and it must not bring the load any nearer.
    std::this_thread::sleep_for(20ms);
    for (int i = 0; i < 9; ++i) world_->frame(0.1f);
    EXPECT_TRUE(rec_.take().empty());
    world_->frame(0.1f);
    world_->frame(0.1f);
    EXPECT_EQ(rec_.take(), Events{"loaded"});
    EXPECT_TRUE(rec_.anyOnTestThread()) << "handed over on the game's thread";
    ad->show();
    ASSERT_TRUE(world_->suspended());
    // 0.3 + 0.3 s is past the card's 0.5 s, so the Cancel press afterwards closes a card that was
    // watched to its end.
    world_->frame(0.3f);
    world_->frame(0.3f);  // the card's countdown runs on the frames' times too
    world_->input().pressButton("Cancel");
    world_->frame(0.1f);
    world_->frame(0.1f);
    EXPECT_EQ(rec_.take(), (Events{"opening", "earned", "closed"}));
}

// Without a card the world is not suspended: the queued outcome decides, or a reward is earned
// when none is queued, and the frame after show() delivers the events. A "fail" outcome also makes
// the next load fail, which the second advertisement checks.
TEST_F(AdsTest, HeadlessShowFollowsTheScriptedOutcome) {
    struct Case {
        const char* outcome;  // "" queues none
        Events events;
        bool nextLoadFails;
    };
    const Case cases[] = {
        {"earn", {"opening", "earned", "closed"}, false},
        {"", {"opening", "earned", "closed"}, false},
        {"close", {"opening", "closed"}, false},
        {"fail", {"failed-to-show: the advertisement could not be shown"}, true},
    };
    SimulatedAds& ads = service();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        auto ad = ads.createRewardedAd("reward");
        rec_.attach(*ad);
        ad->load(request());
        run(1.0);
        ASSERT_EQ(rec_.take(), Events{"loaded"});
        if (*c.outcome) world_->input().queueAdOutcome(c.outcome);
        ad->show();
        EXPECT_TRUE(rec_.take().empty()) << "events come between frames, never inside the caller's";
        world_->frame(0.1f);
        EXPECT_EQ(rec_.take(), c.events);
        EXPECT_FALSE(ad->isLoaded()) << "an advertisement shows once";
        EXPECT_FALSE(world_->suspended());

        auto next = ads.createRewardedAd("reward");
        rec_.attach(*next);
        next->load(request());
        run(1.0);
        EXPECT_EQ(rec_.take(), c.nextLoadFails ? Events{"failed-to-load: no advertisement to show (simulated failure)"}
                                               : Events{"loaded"});
    }
}

TEST_F(AdsTest, InterstitialsEarnNothingAndFailedLoadsCanBeRetried) {
    SimulatedAds& ads = service();
    auto ad = ads.createInterstitialAd("pop");
    rec_.attach(*ad);
    ads.setFailLoads(true);
    ad->load(request());
    run(1.0);
    EXPECT_EQ(rec_.take(), Events{"failed-to-load: no advertisement to show (simulated failure)"});
    ad->show();
    world_->frame(0.1f);
    EXPECT_EQ(rec_.take(), Events{"failed-to-show: the advertisement is not loaded"});

    ads.setFailLoads(false);
    ad->load(request());
    run(1.0);
    ASSERT_TRUE(ad->isLoaded());
    world_->input().queueAdOutcome("earn");
    ad->show();
    world_->frame(0.1f);
    // The loaded event is still in the list from the load above, as nothing has taken it yet. The
    // queued "earn" adds no event to an interstitial.
    EXPECT_EQ(rec_.take(), (Events{"loaded", "opening", "closed"}));

    auto unnamed = ads.createInterstitialAd("");
    rec_.attach(*unnamed);
    unnamed->load(request());
    run(1.0);
    EXPECT_EQ(rec_.take(), Events{"failed-to-load: no advertisement unit"});
}

// The game's pattern: handlers set flags and start the next load; the frame consumes flags.
TEST_F(AdsTest, HandlersCanStartTheNextAdAndHandOverThroughFlags) {
    SimulatedAds& ads = service();
    // Atomic because the handler sets it on the service's thread while the test reads it on its
    // own.
    std::atomic<bool> rewarded{false};
    std::shared_ptr<RewardedAd> current;
    std::function<void()> createAndLoad = [&] {
        current = ads.createRewardedAd("reward");
        current->earnedReward.add([&](const AdReward&) { rewarded = true; });
        // createAndLoad calls itself through this handler, so closing one advertisement replaces
        // `current` with the next. The lambdas hold the test's locals by reference.
        current->closed.add([&] { createAndLoad(); });
        current->load(request());
    };
    std::atomic<bool> initialised{false};
    ads.initialize([&](const AdInitializationStatus&) {
        initialised = true;
        createAndLoad();
    });
    world_->frame(0.1f);
    EXPECT_TRUE(initialised);
    run(1.0);
    ASSERT_TRUE(current->isLoaded());
    const RewardedAd* first = current.get();
    current->show();
    world_->frame(0.1f);
    EXPECT_TRUE(rewarded.exchange(false));
    EXPECT_NE(current.get(), first) << "closing made and started loading the next one";
    EXPECT_FALSE(current->isLoaded());
    run(1.0);
    EXPECT_TRUE(current->isLoaded());
    current->clearHandlers();  // `createAndLoad` dies with the test
}

// The handlers and the initialize callback were added under "Game", so after the change to "End"
// none of them is called, though the loading itself finishes.
TEST_F(AdsTest, ASceneLoadDropsTheOldScenesHandlers) {
    world_->registerScene("Game", [](World&) {});
    world_->registerScene("End", [](World&) {});
    world_->loadSceneNow("Game");
    SimulatedAds& ads = service();
    auto ad = ads.createRewardedAd("reward");
    rec_.attach(*ad);
    ad->load(request());
    bool initialised = false;
    ads.initialize([&](const AdInitializationStatus&) { initialised = true; });
    world_->loadSceneNow("End");
    run(1.0);
    EXPECT_TRUE(rec_.take().empty());
    EXPECT_FALSE(initialised);
    EXPECT_TRUE(ad->isLoaded()) << "the advertisement itself carries on";
}

// The service runs in real time here, so events that may still be on their way are awaited with
// waitFor. The countdown goes by frame times: 0.6 s passes the card's 0.5 s and earns the reward,
// 0.3 s does not.
TEST_F(AdsTest, TheCardSuspendsTheGameAndRewardsOnlyAWatchToTheEnd) {
    SimulatedAds& ads = service({.loadDelay = 0.0, .cardSeconds = 0.5, .realTime = true});
    struct Counter : Behaviour {
        int frames = 0;
        void update() override { ++frames; }
    };
    Counter& counter = world_->createObject("Counter").addComponent<Counter>();

    struct Case {
        const char* how;
        bool watchToTheEnd;
        Events events;
    };
    const Case cases[] = {
        {"back key after the countdown", true, {"opening", "earned", "closed"}},
        {"close box before the end", false, {"opening", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto ad = ads.createRewardedAd("reward");
        rec_.attach(*ad);
        ad->load(request());
        ASSERT_EQ(rec_.waitFor(1), Events{"loaded"});
        ad->show();
        ASSERT_TRUE(world_->suspended());
        const auto frames = counter.frames;
        const double time = world_->time().time();
        world_->frame(0.3f);
        if (c.watchToTheEnd) world_->frame(0.3f);
        EXPECT_EQ(counter.frames, frames) << "no game frame runs under the card";
        EXPECT_EQ(world_->time().time(), time);
        EXPECT_TRUE(ads.showing());
        if (c.watchToTheEnd) {
            world_->input().pressButton("Cancel");
        } else {
            const Vec2 screen = world_->input().screenSize();
            // The touch lands 8 % of the screen's height in from the right edge and the same
            // distance from y = 0. For 1920 x 1080 that is (1833.6, 86.4).
            world_->input().fingerDown(0, {screen.x - screen.y * 0.08f, screen.y * 0.08f});
        }
        world_->frame(0.1f);
        EXPECT_FALSE(ads.showing());
        EXPECT_FALSE(world_->suspended());
        // Everything but the last event, closed, which is held until the next frame.
        Events before(c.events.begin(), c.events.end() - 1);
        EXPECT_EQ(rec_.waitFor(before.size()), before);
        // Lifted so that no finger is still down when the next case opens its card.
        world_->input().fingerUp(0);
        world_->frame(0.1f);
        // take() without waiting is enough, because closed is delivered before the frame returns.
        EXPECT_EQ(rec_.take(), Events{"closed"}) << "closing is handed over while the next frame waits";
        EXPECT_EQ(counter.frames, frames + 1) << "the game goes on once the card is closed";
    }
    EXPECT_FALSE(rec_.anyOnTestThread());
}

}  // namespace
