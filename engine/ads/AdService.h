#pragma once
/// Advertising: rewarded and interstitial advertisements from a mobile advertising service
/// (or the simulated one), behind one small interface.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Module.h"

namespace engine {

class World;

/// What an advertisement request carries: the test devices it registers.
class AdRequest {
public:
    /// Registers a test device (its identifier: 32 upper-case hexadecimal digits); its
    /// requests get test advertisements.
    AdRequest& addTestDevice(std::string id) {
        testDevices_.push_back(std::move(id));
        return *this;
    }
    const std::vector<std::string>& testDevices() const { return testDevices_; }

private:
    std::vector<std::string> testDevices_;
};

/// Handed to the initialisation's completion.
struct AdInitializationStatus {
    bool ready = true;
};

/// What watching a rewarded advertisement to the end earns.
struct AdReward {
    std::string type = "coins";
    double amount = 1.0;
};

/// One event of an advertisement: handlers added in order, all called in that order.
/// @warning Handlers run on the advertising service's own thread, possibly while a frame of
/// the game runs: a handler must only set flags (or log, or start the next load) that the
/// game picks up in its own frame. Adding handlers is safe from any thread.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    /// Room for the few handlers an event has, made with the advertisement.
    AdEvent() {
        handlers_.reserve(kRoom);
        copy_.reserve(kRoom);
    }
    void add(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(h));
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    /// Calls every handler (the service does this).
    void emit(Args... args) {
        // A handler may add handlers: the calls go through a copy, kept between events so
        // an event allocates nothing (a call from inside a handler makes its own).
        if (calling_.exchange(true)) {
            std::vector<Handler> copy;
            {
                std::lock_guard lock(mutex_);
                copy = handlers_;
            }
            for (auto& h : copy) h(args...);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            copy_ = handlers_;
        }
        for (auto& h : copy_) h(args...);
        copy_.clear();
        calling_ = false;
    }

private:
    static constexpr std::size_t kRoom = 4;
    std::mutex mutex_;
    std::vector<Handler> handlers_;
    std::vector<Handler> copy_;
    std::atomic<bool> calling_{false};
};

/// What rewarded and interstitial advertisements share. Created for one advertisement unit;
/// goes through created → loading → loaded → shown → closed (or failed to load, after which
/// it may be loaded again).
class Ad {
public:
    explicit Ad(std::string unitId) : unitId_(std::move(unitId)) {}
    virtual ~Ad() = default;
    Ad(const Ad&) = delete;
    Ad& operator=(const Ad&) = delete;

    const std::string& unitId() const { return unitId_; }

    /// Starts loading; `loaded` or `failedToLoad` follows. Ignored unless created or failed.
    virtual void load(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    /// Shows a loaded advertisement full screen: `opening`, then `closed` when the player
    /// is back in the game (a rewarded one earns its reward in between when watched to the
    /// end). Not loaded: `failedToShow`. Call it from the game's frame.
    virtual void show() = 0;

    AdEvent<> loaded;
    AdEvent<const std::string&> failedToLoad;  ///< the service's message
    AdEvent<> opening;
    AdEvent<> closed;
    AdEvent<const std::string&> failedToShow;  ///< the service's message
    AdEvent<> leavingApplication;  ///< the player followed the advertisement out

    /// Drops every handler; when it returns no handler of this advertisement is running.
    virtual void clearHandlers() = 0;

protected:
    /// For a service that hands out an advertisement object again for a new unit.
    void setUnitId(std::string_view unitId) { unitId_.assign(unitId); }

private:
    std::string unitId_;
};

/// An advertisement the player chooses to watch for a reward.
class RewardedAd : public Ad {
public:
    using Ad::Ad;
    AdEvent<const AdReward&> earnedReward;
};

/// A full-screen advertisement the game shows between stages.
class InterstitialAd : public Ad {
public:
    using Ad::Ad;
};

/// The advertising service of a world (a Service Locator: `ensureAds`).
/// @warning Every handler and completion runs on the service's thread. A handler must not
/// outlive what it captures: clear the handlers of your advertisements in `onDestroy`. On a
/// scene load the service drops the handlers of every advertisement made so far.
class AdService : public Module {
public:
    /// Prepares the service; `onComplete` follows (on the service's thread).
    virtual void initialize(std::function<void(const AdInitializationStatus&)> onComplete) = 0;
    /// A new advertisement for `unitId`, not yet loading. The service keeps it alive while
    /// its events are due; the caller keeps it for as long as it wants to use it.
    virtual std::shared_ptr<RewardedAd> createRewardedAd(std::string_view unitId) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(std::string_view unitId) = 0;
};

/// The world's advertising service: the simulated one unless another was added before.
AdService& ensureAds(World& world);

}  // namespace engine
