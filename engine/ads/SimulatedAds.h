#pragma once
/// The advertising service of machines without a mobile one: loads after a delay, can be
/// told to fail, and shows a full-screen card with a countdown and a close control.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdService.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class World;

/// A stand-in advertising service. Its events come from a timer thread of its own, as a
/// mobile service's do, so the game's hand-over of rewards through flags runs for real.
///
/// With a window (real time): a load completes `loadDelay` seconds later; `show` covers
/// the game with a card ("Advertisement", a countdown, a close control) and suspends the
/// world, so no game frame runs until the card is closed. A rewarded advertisement earns
/// its reward when the countdown reaches zero; closing it earlier earns nothing. Events
/// arrive whenever they happen, during the game's frames, except the initialisation's
/// completion and `closed`: their handlers replace the advertisements the game holds, so
/// they run at the start of a frame while it waits.
///
/// Headless (stepped): the thread runs on the world's unscaled clock and delivers the
/// events that are due when this module's frame starts, while the frame waits for it, so
/// runs stay reproducible. `show` takes the next outcome of the input script
/// (`ad earn|close|fail`): earn — opening, the reward (rewarded only), closed; close —
/// opening, closed; fail — failed to show, and the next load fails too. With no outcome
/// queued the advertisement is watched to the end (earn). No card is shown; the
/// advertisement is over at the next frame.
///
/// In a browser page there is no thread: every event is delivered when it is due, at the start
/// of a frame (the card's frames included).
///
/// Trace: `ad` {op, unit} for every call and every event.
class SimulatedAds final : public AdService {
public:
    struct Settings {
        double loadDelay = 1.0;  ///< seconds from load to loaded
        bool failLoads = false;  ///< every load fails
        double cardSeconds = 5.0;  ///< the card's countdown
        bool realTime = true;  ///< real-time timer and card; false: stepped (see above)
        /// Real time as the frames measured it (the sum of their times), every event handed
        /// over at a frame's start: a window's run then plays the same again from its replay.
        bool frameClock = false;
    };
    /// Headless worlds get the stepped clock, windowed worlds (and replays of their runs) the
    /// real one, measured by their frames.
    static Settings defaultsFor(const World& world);

    SimulatedAds(World& world, Settings settings);
    explicit SimulatedAds(World& world) : SimulatedAds(world, defaultsFor(world)) {}
    ~SimulatedAds() override;

    /// Makes every following load fail (or succeed again).
    void setFailLoads(bool fail);
    /// Whether the card covers the game.
    bool showing() const;

    void initialize(std::function<void(const AdInitializationStatus&)> onComplete) override;
    std::shared_ptr<RewardedAd> createRewardedAd(std::string_view unitId) override;
    std::shared_ptr<InterstitialAd> createInterstitialAd(std::string_view unitId) override;

    void beginFrame(World& world) override;
    void suspendedFrame(World& world, float realDt) override;
    void sceneUnloading(World& world) override;

    enum class State { Created, Loading, Loaded, Failed, Showing, Shown };
    /// One simulated advertisement's state (the advertisement objects keep it).
    struct Slot {
        State state = State::Created;
        bool rewarded = false;
        std::weak_ptr<Ad> self;  ///< the advertisement, kept alive while its events are due
    };

    // Called by the advertisement objects.
    void load(Ad& ad, Slot& slot, const AdRequest& request);
    bool isLoaded(const Slot& slot) const;
    void show(Ad& ad, Slot& slot);
    void clearHandlers(Ad& ad);

private:
    /// The close control: a square in the top-right corner, in screen heights.
    static constexpr float kCloseBox = 0.11f;
    static constexpr float kCloseMargin = 0.03f;

    enum class Kind { Initialized, Loaded, FailedToLoad, Opening, EarnedReward, Closed, FailedToShow };
    struct Pending {
        double due;
        std::uint64_t seq;
        Kind kind;
        std::shared_ptr<Ad> ad;
        Slot* slot;
        std::string message;
        std::function<void(const AdInitializationStatus&)> onInit;
    };
    struct Card {
        std::shared_ptr<Ad> ad;
        Slot* slot = nullptr;
        double left = 0.0;
        bool earned = false;
    };

    static bool later(const Pending& a, const Pending& b);
    double clock() const;  // needs mutex_
    bool due(const std::vector<Pending>& q) const;
    void schedule(Kind kind, std::shared_ptr<Ad> ad, Slot* slot, double delay, std::string message = {},
                  std::function<void(const AdInitializationStatus&)> onInit = {});
    void deliver(Pending& p);
    /// Without the timer thread (a browser page): delivers every event that is due, in order.
    void deliverDue();
    void run();
    void note(const char* op, const std::string& unit);
    void flushNotes();
    void closeCard(World& world);
    void drawCard(World& world);
    template <class T>
    std::shared_ptr<T> create(std::string_view unitId, bool rewarded);
    bool closeTouched(World& world) const;

    World& world_;
    Settings settings_;
    std::thread::id gameThread_;
    std::chrono::steady_clock::time_point epoch_;

    mutable std::mutex mutex_;  // everything below, and the slots' states
    std::condition_variable wake_;
    std::condition_variable stepped_;
    std::vector<Pending> atFrame_;  // delivered while a frame waits; min-heaps on (due, seq)
    std::vector<Pending> anyTime_;  // delivered whenever due (real time only)
    std::uint64_t nextSeq_ = 1;
    double stepClock_ = 0.0;
    double cardClock_ = 0.0;  ///< real time spent under the card (no world frame counts it)
    std::uint64_t stepAsked_ = 0;
    std::uint64_t stepDone_ = 0;
    bool quit_ = false;
    bool failNextLoad_ = false;
    std::vector<std::pair<const char*, std::string>> notes_;  // trace lines from the thread
    std::vector<std::weak_ptr<Ad>> ads_;
    /// Every advertisement object made, handed out again (for any unit of its kind) once
    /// nobody else holds it and none of its events is due: a new advertisement in play
    /// allocates nothing. Two of each kind are made with the service.
    std::vector<std::shared_ptr<Ad>> kept_;
    static constexpr std::size_t kKeptAds = 16;

    /// The card's fonts, opened the first time a card is drawn.
    struct CardFonts {
        ~CardFonts();
        TTF_Font* title = nullptr;
        TTF_Font* body = nullptr;
        int height = 0;  ///< the output height they were opened for
        bool ready = false;
        bool failed = false;
    };

    Card card_;  // the game thread's only
    CardFonts fonts_;

    std::recursive_mutex delivering_;  // held while handlers run
    std::thread thread_;
};

}  // namespace engine
