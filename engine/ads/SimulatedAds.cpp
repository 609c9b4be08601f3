/*
 * Plays the part of an advertising service by queueing timed events and later turning them into
 * handler calls. Calls such as load and show check and change an advertisement's slot, then push a
 * Pending entry onto one of two heaps. Entries are taken off by the timer thread or, where none
 * runs, by the game's own frame, and deliver updates the slot before calling the handlers. mutex_
 * guards queues and slots and is released before handlers run, since handlers may call back in;
 * delivering_ is held while they run. Where both are needed, delivering_ is taken first.
 */
#include "engine/ads/SimulatedAds.h"

#include <algorithm>
#include <type_traits>

#include <fmt/format.h>

#include "engine/World.h"

namespace engine {

namespace {

#ifdef __EMSCRIPTEN__
// A browser page has one thread: every event waits for the start of a frame.
constexpr bool kTimerThread = false;
#else
constexpr bool kTimerThread = true;
#endif

const char* const kNoFill = "no advertisement to show (simulated failure)";

/// An advertisement of the simulated service: its state lives in a slot the service guards.
template <class Base>
class SimulatedAd final : public Base {
public:
    // slot_.self stays empty here, because no shared_ptr owns the object yet; makeAd fills it in.
    SimulatedAd(SimulatedAds& service, std::string unit, bool rewarded) : Base(std::move(unit)), service_(service) {
        slot_.rewarded = rewarded;
    }
    void load(const AdRequest& request) override { service_.load(*this, slot_, request); }
    bool isLoaded() const override { return service_.isLoaded(slot_); }
    void show() override { service_.show(*this, slot_); }
    void clearHandlers() override { service_.clearHandlers(*this); }
    SimulatedAds::Slot& slot() { return slot_; }
    /// Made again for `unit`: no handlers, not loaded. Only while nobody else holds it.
    void reuse(std::string_view unit) {
        // Handlers go as well as state, or those of the previous holder would fire for the new
        // unit. create calls this with mutex_ held, which is what guards the state change.
        this->setUnitId(unit);
        slot_.state = SimulatedAds::State::Created;
        this->loaded.clear();
        this->failedToLoad.clear();
        this->opening.clear();
        this->closed.clear();
        this->failedToShow.clear();
        this->leavingApplication.clear();
        if constexpr (std::is_same_v<Base, RewardedAd>) this->earnedReward.clear();
    }

private:
    SimulatedAds& service_;
    SimulatedAds::Slot slot_;
};

/// An advertisement object of kind `T`, with room for a unit's identifier.
template <class T>
std::shared_ptr<SimulatedAd<T>> makeAd(SimulatedAds& service, std::string_view unitId, bool rewarded) {
    // Reserving up front lets reuse assign another identifier of up to 64 characters without
    // allocating.
    constexpr std::size_t kUnitRoom = 64;  // a mobile unit's identifier is about 40 letters
    std::string unit;
    unit.reserve(kUnitRoom);
    unit.assign(unitId);
    auto ad = std::make_shared<SimulatedAd<T>>(service, std::move(unit), rewarded);
    // A weak reference, so the advertisement does not keep itself alive; load and show lock it to
    // give each queued event a real share.
    ad->slot().self = ad;
    return ad;
}

const char* opOf(int kind) {
    // Indexed by the numeric value of Kind, so the order here must match that enum.
    static const char* const ops[] = {"initialized",   "loaded", "failed-to-load", "opening",
                                      "earned-reward", "closed", "failed-to-show"};
    return ops[kind];
}

}  // namespace

bool SimulatedAds::later(const Pending& a, const Pending& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }

SimulatedAds::Settings SimulatedAds::defaultsFor(const World& world) {
    Settings s;
    // Both flags follow the same answer: with true the frames deliver everything and no thread
    // starts, with false the world is stepped and, outside a browser, served by the thread.
    s.realTime = world.windowAds();
    s.frameClock = s.realTime;
    return s;
}

SimulatedAds::SimulatedAds(World& world, Settings settings)
    : world_(world),
      settings_(settings),
      gameThread_(std::this_thread::get_id()),
      epoch_(std::chrono::steady_clock::now()) {
    atFrame_.reserve(32);
    anyTime_.reserve(32);
    notes_.reserve(32);
    // The capacity of kept_ is also its limit: create stops keeping new objects once it is full.
    ads_.reserve(kKeptAds);
    kept_.reserve(kKeptAds);
    for (int i = 0; i < 2; ++i) {
        kept_.push_back(makeAd<RewardedAd>(*this, {}, true));
        kept_.push_back(makeAd<InterstitialAd>(*this, {}, false));
    }
    // Set before the thread starts, so no lock is needed yet.
    stepClock_ = world.time().unscaledTime();
    if constexpr (kTimerThread)
        if (!settings_.frameClock) thread_ = std::thread([this] { run(); });
}

SimulatedAds::~SimulatedAds() {
    {
        // Setting the flag under the lock keeps the thread from checking quit_, missing the change
        // and then sleeping through the notification.
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

double SimulatedAds::clock() const {
    // Stepped and frame-clocked runs see a time that moves only when a frame sets it, so what is
    // due does not depend on the machine's speed.
    if (!settings_.realTime || settings_.frameClock) return stepClock_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch_).count();
}

void SimulatedAds::setFailLoads(bool fail) {
    std::lock_guard lock(mutex_);
    settings_.failLoads = fail;
}

bool SimulatedAds::showing() const { return card_.ad != nullptr; }

// --- the thread ---------------------------------------------------------------------------

void SimulatedAds::schedule(Kind kind, std::shared_ptr<Ad> ad, Slot* slot, double delay, std::string message,
                            std::function<void(const AdInitializationStatus&)> onInit) {
    // mutex_ held by the caller. A completion or a close makes the game replace the
    // advertisement handles its frame reads, so those handlers run while the frame waits.
    const bool atFrame = !kTimerThread || !settings_.realTime || settings_.frameClock || kind == Kind::Initialized ||
                         kind == Kind::Closed;
    // With the thread in real time, a Loaded event goes to anyTime_ and a Closed one to atFrame_;
    // in stepped or frame-clocked runs all go to atFrame_.
    auto& q = atFrame ? atFrame_ : anyTime_;
    // A load at clock 12.0 with a loadDelay of 1.0 is due at 13.0.
    q.push_back({clock() + delay, nextSeq_++, kind, std::move(ad), slot, std::move(message), std::move(onInit)});
    std::push_heap(q.begin(), q.end(), later);
    // The thread may be asleep until a later event, or with no deadline at all, and must look at
    // the queue again.
    wake_.notify_all();
}

// The tolerance absorbs rounding in sums of doubles: an event due at 13.0 counts as due when the
// clock reads 13.0 less 1e-10.
bool SimulatedAds::due(const std::vector<Pending>& q) const { return !q.empty() && q.front().due <= clock() + 1e-9; }

void SimulatedAds::run() {
    std::unique_lock lock(mutex_);
    auto deliverFirst = [&](std::vector<Pending>& q) {
        // pop_heap moves the earliest event to the back, where it can be moved out and removed.
        std::pop_heap(q.begin(), q.end(), later);
        Pending p = std::move(q.back());
        q.pop_back();
        // Handlers may call load or show, which take mutex_; it is not recursive, so holding it
        // here would deadlock.
        lock.unlock();
        deliver(p);
        p = {};  // let go of the advertisement before taking the lock again
        lock.lock();
    };
    while (!quit_) {
        // The two counters differ exactly while beginFrame is waiting. This branch comes first, so
        // a waiting frame is served before the events that need none.
        if (stepAsked_ != stepDone_) {  // a frame waits for what is due by now
            while (due(atFrame_)) deliverFirst(atFrame_);
            stepDone_ = stepAsked_;
            stepped_.notify_all();
        } else if (due(anyTime_)) {
            deliverFirst(anyTime_);
        } else if (anyTime_.empty()) {
            wake_.wait(lock);
        } else {
            // Entries in anyTime_ exist only in real time without the frame clock, so their due
            // times are seconds since epoch_ and convert to a steady_clock time.
            const auto at = epoch_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(anyTime_.front().due));
            wake_.wait_until(lock, at);
        }
    }
    // Releases a frame that may still be waiting when the thread quits.
    stepDone_ = stepAsked_;
    stepped_.notify_all();
}

void SimulatedAds::deliver(Pending& p) {
    // Recursive, so a handler may itself call clearHandlers on this thread.
    std::lock_guard delivering(delivering_);
    {
        // The state changes before the handlers run: a loaded handler already sees isLoaded() as
        // true, and a failedToLoad handler can call load again at once. p.ad keeps the slot's
        // owner alive meanwhile.
        std::lock_guard lock(mutex_);
        switch (p.kind) {
        case Kind::Loaded: p.slot->state = State::Loaded; break;
        case Kind::FailedToLoad: p.slot->state = State::Failed; break;
        case Kind::Closed: p.slot->state = State::Shown; break;
        default: break;
        }
    }
    // An initialisation has no advertisement; a lasting string lets the conditional below yield a
    // reference without a copy.
    static const std::string kNoUnit;
    note(opOf(static_cast<int>(p.kind)), p.ad ? p.ad->unitId() : kNoUnit);
    switch (p.kind) {
    case Kind::Initialized:
        if (p.onInit) p.onInit(AdInitializationStatus{});
        break;
    case Kind::Loaded: p.ad->loaded.emit(); break;
    case Kind::FailedToLoad: p.ad->failedToLoad.emit(p.message); break;
    case Kind::Opening: p.ad->opening.emit(); break;
    // The cast holds because this event is scheduled only for slots marked rewarded, and those
    // belong to RewardedAd objects.
    case Kind::EarnedReward: static_cast<RewardedAd&>(*p.ad).earnedReward.emit(AdReward{}); break;
    case Kind::Closed: p.ad->closed.emit(); break;
    case Kind::FailedToShow: p.ad->failedToShow.emit(p.message); break;
    }
}

void SimulatedAds::note(const char* op, const std::string& unit) {
    // The trace belongs to the game thread; in stepped mode the game waits while we deliver.
    if (!settings_.realTime || settings_.frameClock || std::this_thread::get_id() == gameThread_) {
        world_.trace().event("ad", {{"op", op}, {"unit", unit}});
        return;
    }
    // Takes mutex_, so callers must not hold it; load, show and initialize therefore note the call
    // before locking.
    std::lock_guard lock(mutex_);
    notes_.emplace_back(op, unit);
}

void SimulatedAds::flushNotes() {
    std::unique_lock lock(mutex_);
    if (notes_.empty()) return;
    // Taken out under the lock and traced after it is released, so the thread can keep adding
    // lines meanwhile.
    auto notes = std::move(notes_);
    notes_.clear();
    lock.unlock();
    for (const auto& [op, unit] : notes) world_.trace().event("ad", {{"op", op}, {"unit", unit}});
}

// --- the frame ------------------------------------------------------------------------------

void SimulatedAds::deliverDue() {
    std::unique_lock lock(mutex_);
    // The queue is examined afresh each round, so an event that a handler schedules without delay
    // is still delivered in this pass.
    while (due(atFrame_)) {
        std::pop_heap(atFrame_.begin(), atFrame_.end(), later);
        Pending p = std::move(atFrame_.back());
        atFrame_.pop_back();
        lock.unlock();
        deliver(p);
        p = {};
        lock.lock();
    }
}

void SimulatedAds::beginFrame(World& world) {
    flushNotes();
    std::unique_lock lock(mutex_);
    // Time under the card is added back because the world's clock did not count it: 20 s of world
    // time after a 5 s card gives 25.
    stepClock_ = world.time().unscaledTime() + cardClock_;
    if (!kTimerThread || settings_.frameClock) {
        lock.unlock();
        deliverDue();
        return;
    }
    if (!due(atFrame_)) return;  // the usual frame: nothing due, no hand-over
    // Asks the thread for one step; the wait below releases mutex_, letting the thread deliver
    // until it has caught up.
    ++stepAsked_;
    wake_.notify_all();
    stepped_.wait(lock, [&] { return stepDone_ == stepAsked_; });
}

void SimulatedAds::sceneUnloading(World&) {
    // The old scene's handlers die with it: none may run once its objects are freed.
    std::lock_guard delivering(delivering_);
    // Strong references keep the advertisements alive until their handlers are cleared, after
    // mutex_ is released.
    std::vector<std::shared_ptr<Ad>> live;
    {
        std::lock_guard lock(mutex_);
        for (auto& w : ads_)
            if (auto a = w.lock()) live.push_back(std::move(a));
        ads_.clear();
        // A completion is held by its queue entry, not by an advertisement, so clearing handlers
        // would not reach it. Other events stay queued and still update their slots.
        std::erase_if(atFrame_, [](const Pending& p) { return p.kind == Kind::Initialized; });
        // Erasing from the middle breaks the heap order that pop_heap relies on.
        std::make_heap(atFrame_.begin(), atFrame_.end(), later);
    }
    for (auto& a : live) clearHandlers(*a);
}

// --- the service's operations -------------------------------------------------------------

void SimulatedAds::initialize(std::function<void(const AdInitializationStatus&)> onComplete) {
    note("initialize", {});
    std::lock_guard lock(mutex_);
    schedule(Kind::Initialized, nullptr, nullptr, 0.0, {}, std::move(onComplete));
}

template <class T>
std::shared_ptr<T> SimulatedAds::create(std::string_view unitId, bool rewarded) {
    std::lock_guard lock(mutex_);
    std::erase_if(ads_, [](const std::weak_ptr<Ad>& w) { return w.expired(); });
    // Held by the service alone: no handler of it can run, no event of it is due.
    for (const std::shared_ptr<Ad>& kept : kept_) {
        // Queued events and the card each hold a share, so a count of 1 means kept_ is the only
        // owner. The cast skips objects of the other kind.
        auto* ad = kept.use_count() == 1 ? dynamic_cast<SimulatedAd<T>*>(kept.get()) : nullptr;
        if (!ad) continue;
        ad->reuse(unitId);
        // A kept object never expires, so it may still be listed from its last use; after a scene
        // load it is not, and must be added again.
        if (std::none_of(ads_.begin(), ads_.end(), [&](const std::weak_ptr<Ad>& w) { return w.lock() == kept; }))
            ads_.push_back(kept);
        // Shares ownership with the kept pointer, so the caller's handle raises the count tested
        // above and blocks reuse until it is dropped.
        return std::shared_ptr<T>(kept, ad);
    }
    auto ad = makeAd<T>(*this, unitId, rewarded);
    if (kept_.size() < kept_.capacity()) kept_.push_back(ad);
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<RewardedAd> SimulatedAds::createRewardedAd(std::string_view unitId) {
    return create<RewardedAd>(unitId, true);
}

std::shared_ptr<InterstitialAd> SimulatedAds::createInterstitialAd(std::string_view unitId) {
    return create<InterstitialAd>(unitId, false);
}

void SimulatedAds::load(Ad& ad, Slot& slot, const AdRequest&) {
    note("load", ad.unitId());
    std::lock_guard lock(mutex_);
    // Shown is not accepted either: once closed, an advertisement cannot be loaded again and the
    // game needs a new one.
    if (slot.state != State::Created && slot.state != State::Failed) return;
    slot.state = State::Loading;
    // The queued event owns a share, so the advertisement survives even if the caller drops it
    // while loading.
    std::shared_ptr<Ad> keep = slot.self.lock();
    // Tested first, so a load without a unit does not use up failNextLoad_.
    if (ad.unitId().empty()) {
        schedule(Kind::FailedToLoad, std::move(keep), &slot, settings_.loadDelay, "no advertisement unit");
    } else if (settings_.failLoads || failNextLoad_) {
        failNextLoad_ = false;
        schedule(Kind::FailedToLoad, std::move(keep), &slot, settings_.loadDelay, kNoFill);
    } else {
        schedule(Kind::Loaded, std::move(keep), &slot, settings_.loadDelay);
    }
}

void SimulatedAds::show(Ad& ad, Slot& slot) {
    note("show", ad.unitId());
    std::lock_guard lock(mutex_);
    std::shared_ptr<Ad> keep = slot.self.lock();
    if (card_.ad) {
        schedule(Kind::FailedToShow, std::move(keep), &slot, 0.0, "another advertisement is showing");
        return;
    }
    if (slot.state != State::Loaded) {
        schedule(Kind::FailedToShow, std::move(keep), &slot, 0.0, "the advertisement is not loaded");
        return;
    }
    if (settings_.realTime) {
        slot.state = State::Showing;
        card_ = Card{keep, &slot, settings_.cardSeconds, false};
        schedule(Kind::Opening, std::move(keep), &slot, 0.0);
        world_.setSuspended(true);  // from the next frame on, only the card runs
        return;
    }
    // Headless: the script says how the player dealt with it.
    std::string outcome = world_.input().takeAdOutcome();
    if (outcome == "fail") {
        // Ends as Shown without ever opening, so this advertisement cannot be retried; the flag
        // below makes the next load fail too.
        slot.state = State::Shown;
        failNextLoad_ = true;
        schedule(Kind::FailedToShow, std::move(keep), &slot, 0.0, "the advertisement could not be shown");
        return;
    }
    slot.state = State::Showing;
    schedule(Kind::Opening, keep, &slot, 0.0);
    // Anything but "close" or "fail" counts as watched to the end, including no outcome. The
    // events share one due time, so seq delivers opening, reward, closed in that order at the next
    // frame.
    if (outcome != "close" && slot.rewarded) schedule(Kind::EarnedReward, keep, &slot, 0.0);
    schedule(Kind::Closed, std::move(keep), &slot, 0.0);
}

bool SimulatedAds::closeTouched(World& world) const {
    const Input& in = world.input();
    if (in.buttonDown("Cancel")) return true;
    const Vec2 screen = in.screenSize();
    // On a 1920 by 1080 screen the box is 118.8 wide and the margin 32.4, so the control spans x
    // 1768.8 to 1887.6 and y 32.4 to 151.2.
    const float box = screen.y * kCloseBox, margin = screen.y * kCloseMargin;
    for (int i = 0; i < in.touchCount(); ++i) {
        const Touch& t = in.touch(i);
        // Only a touch that starts now counts, so a finger already resting there does not close
        // the card.
        if (t.phase != TouchPhase::Began) continue;
        if (t.position.x >= screen.x - margin - box && t.position.x <= screen.x - margin && t.position.y >= margin &&
            t.position.y <= margin + box)
            return true;
    }
    return false;
}

void SimulatedAds::suspendedFrame(World& world, float realDt) {
    flushNotes();
    if (settings_.frameClock) {
        // The world's clock stands still under the card; without this sum, events queued meanwhile
        // would not come due.
        cardClock_ += realDt;
        std::lock_guard lock(mutex_);
        stepClock_ = world.time().unscaledTime() + cardClock_;
    }
    // With the thread running, events bound to a frame stay queued until the next beginFrame.
    if (!kTimerThread || settings_.frameClock) deliverDue();
    if (!card_.ad) {
        world.setSuspended(false);
        return;
    }
    card_.left -= realDt;
    // left stays below zero in later frames, so earned keeps the reward to one. With 5.0 s and
    // frames of 0.5 s it is scheduled in the tenth.
    if (card_.slot->rewarded && !card_.earned && card_.left <= 0.0) {
        card_.earned = true;
        std::lock_guard lock(mutex_);
        schedule(Kind::EarnedReward, card_.ad, card_.slot, 0.0);
    }
    drawCard(world);
    // Comes after the countdown check, so closing in the very frame it reaches zero still earns
    // the reward.
    if (closeTouched(world)) closeCard(world);
}

void SimulatedAds::closeCard(World& world) {
    {
        std::lock_guard lock(mutex_);
        // The event takes over the card's share, keeping the advertisement and its slot alive
        // until closed is delivered.
        schedule(Kind::Closed, std::move(card_.ad), card_.slot, 0.0);
    }
    card_ = Card{};
    world.setSuspended(false);
}

bool SimulatedAds::isLoaded(const Slot& slot) const {
    std::lock_guard lock(mutex_);
    return slot.state == State::Loaded;
}

void SimulatedAds::clearHandlers(Ad& ad) {
    // Waits for a delivery in progress on another thread, which is why no handler is still running
    // when this returns.
    std::lock_guard delivering(delivering_);
    ad.loaded.clear();
    ad.failedToLoad.clear();
    ad.opening.clear();
    ad.closed.clear();
    ad.failedToShow.clear();
    ad.leavingApplication.clear();
    if (auto* r = dynamic_cast<RewardedAd*>(&ad)) r->earnedReward.clear();
}

AdService& ensureAds(World& world) {
    // Looked up by the interface, so a different service added earlier is found and no simulated
    // one is made.
    if (auto* s = world.module<AdService>()) return *s;
    return world.addModule<SimulatedAds>(world);
}

}  // namespace engine
