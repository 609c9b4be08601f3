#include "src/ads/Admob2.h"

#include "engine/World.h"
#include "engine/ads/AdService.h"
#include "src/ads/AdIdentifiers.h"
#include "src/shared/GlobalData.h"

Admob2::Admob2()
    : appID(adIds::app),
      appTestID(adIds::appTest),
      rewardID(adIds::rewardedEnd),
      rewardTestID(adIds::rewardedTest),
      deviceID1(adIds::testDevice) {}

void Admob2::onCreate() {
    Request();  // made with the scene, not in play
    // The service reports its completion at the start of a frame, so the first
    // advertisement is made on the game's side.
    engine::ensureAds(world()).initialize([this](const engine::AdInitializationStatus&) { InitRewardAd(); });
}

void Admob2::update() {
    // Taking and clearing the flag in one step keeps a reward that arrives from the other thread
    // during this call.
    if (rewarded.exchange(false))
        if (GlobalData* data = GlobalData::instance) data->flagRewardPanelOnEndScene = true;
}

void Admob2::onDestroy() {
    // The handlers capture `this` and must not run after it is gone.
    if (rewardedAd) rewardedAd->clearHandlers();
}

void Admob2::InitRewardAd() { CreateAndLoadRewardedAd(); }

void Admob2::UserChoseToWatchAd() {
    world().log("AD button");
    if (rewardedAd && rewardedAd->isLoaded()) rewardedAd->show();
    else CreateAndLoadRewardedAd();
}

void Admob2::CreateAndLoadRewardedAd() {
    if (rewardedAd) rewardedAd->clearHandlers();  // the older one is no longer ours
    rewardedAd = engine::ensureAds(world()).createRewardedAd(rewardID);
    rewardedAd->earnedReward.add([this](const engine::AdReward&) { HandleUserEarnedReward(); });
    rewardedAd->closed.add([this] { HandleRewardedAdClosed(); });
    Load();
}

void Admob2::HandleRewardedAdClosed() { CreateAndLoadRewardedAd(); }

void Admob2::HandleUserEarnedReward() { rewarded = true; }

void Admob2::Load() { rewardedAd->load(Request()); }

const engine::AdRequest& Admob2::Request() {
    const auto& devices = request_.testDevices();
    if (devices.size() != 1 || devices[0] != deviceID1) {
        request_ = engine::AdRequest{};
        request_.addTestDevice(deviceID1);
    }
    return request_;
}
