/*
 * Keeps one rewarded and one interstitial advertisement in stock. Once the service reports itself
 * initialized the first pair is requested, and from then on closing an advertisement loads its
 * successor. Each replacement first detaches the old one's handlers, so only the newest of a kind
 * reports here. An earned reward passes through the atomic `rewarded` to update(), which raises
 * the flag in GlobalData.
 */
#include "src/ads/Admob1.h"

#include "engine/World.h"
#include "engine/ads/AdService.h"
#include "src/ads/AdIdentifiers.h"
#include "src/shared/GlobalData.h"

Admob1* Admob1::instance = nullptr;

Admob1::Admob1()
    : appID(adIds::app),
      appTestID(adIds::appTest),
      rewardID(adIds::rewarded),
      rewardTestID(adIds::rewardedTest),
      popID(adIds::interstitial),
      popTestID(adIds::interstitialTest),
      deviceID1(adIds::testDevice) {}

void Admob1::onCreate() {
    instance = this;
    Request();  // made with the scene, not in play
}

void Admob1::start() {
    // The service reports its completion at the start of a frame, so the first
    // advertisements are made on the game's side.
    engine::ensureAds(world()).initialize([this](const engine::AdInitializationStatus&) {
        InitRewardAd();
        RequestInterstitial();
    });
}

void Admob1::update() {
    // Reading and clearing in one atomic step keeps a reward that arrives from the service's
    // thread in between; rewards earned before the same frame merge into one flag.
    if (rewarded.exchange(false))
        if (GlobalData* data = GlobalData::instance) data->flagRewardPanelOnGameScene = true;
}

void Admob1::onDestroy() {
    // The handlers hold a bare `this`, so an event arriving after destruction would call into a
    // dead controller.
    if (rewardedAd) rewardedAd->clearHandlers();
    if (interstitial) interstitial->clearHandlers();
    // Another controller may have taken the slot in its own onCreate; that one must stay
    // registered.
    if (instance == this) instance = nullptr;
}

// --- rewarded ---------------------------------------------------------------------------

void Admob1::InitRewardAd() { CreateAndLoadRewardedAd(); }

void Admob1::UserChoseToWatchAd() {
    world().log("AD button");
    // Rewarded advertisements have no failure handler, so after a failed load this press is what
    // starts the next attempt.
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
    else CreateAndLoadRewardedAd();
}

void Admob1::CreateAndLoadRewardedAd() {
    if (rewardedAd) rewardedAd->clearHandlers();  // the older one is no longer ours
    rewardedAd = engine::ensureAds(world()).createRewardedAd(rewardID);
    rewardedAd->earnedReward.add([this](const engine::AdReward&) { HandleUserEarnedReward(); });
    rewardedAd->closed.add([this] { HandleRewardedAdClosed(); });
    rewardedAd->load(Request());
}

void Admob1::HandleRewardedAdClosed() { CreateAndLoadRewardedAd(); }

void Admob1::HandleUserEarnedReward() { rewarded = true; }

// --- interstitial -----------------------------------------------------------------------

void Admob1::RequestInterstitial() {
    if (interstitial) interstitial->clearHandlers();
    interstitial = engine::ensureAds(world()).createInterstitialAd(popID);
    interstitial->loaded.add([this] { HandleOnAdLoaded(); });
    interstitial->failedToLoad.add([this](const std::string& message) { HandleOnAdFailedToLoad(message); });
    interstitial->opening.add([this] { HandleOnAdOpened(); });
    interstitial->closed.add([this] { HandleOnAdClosed(); });
    interstitial->leavingApplication.add([this] { HandleOnAdLeavingApplication(); });
    interstitial->load(Request());
}

void Admob1::HandleOnAdLoaded() { world().log("HandleAdLoaded event received"); }

// A failed load is not retried here; the next ShowInterstitial finds nothing loaded and requests
// again.
void Admob1::HandleOnAdFailedToLoad(const std::string& message) { world().log("interstitial Failed : " + message); }

void Admob1::HandleOnAdOpened() { world().log("HandleAdOpened event received"); }

void Admob1::HandleOnAdClosed() {
    world().log("HandleAdClosed event received");
    RequestInterstitial();
}

void Admob1::HandleOnAdLeavingApplication() { world().log("HandleAdLeavingApplication event received"); }

void Admob1::ShowInterstitial() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return;
    }
    world().log("NOT Loaded Interstitial");
    RequestInterstitial();
}

const engine::AdRequest& Admob1::Request() {
    const auto& devices = request_.testDevices();
    // Testing the size first keeps devices[0] off an empty list; a changed deviceID1 rebuilds the
    // request from blank, dropping the former device.
    if (devices.size() != 1 || devices[0] != deviceID1) {
        request_ = engine::AdRequest{};
        request_.addTestDevice(deviceID1);
    }
    return request_;
}
