#pragma once
/// The game scene's advertising: one rewarded advertisement kept loaded for the result
/// panel's offer, and one interstitial kept loaded for the way between stages. An earned
/// reward reaches the game only as a flag of the shared data, on this controller's next frame.

#include <atomic>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ads/AdService.h"

namespace engine {
class InterstitialAd;
class RewardedAd;
class Text;
}  // namespace engine

class Admob1 : public engine::Behaviour {
public:
    /// The live controller (set on creation); the result panels show the interstitial through it.
    static Admob1* instance;

    std::string appID;  ///< the application, live; held, never passed on
    std::string appTestID;  ///< the application, for tests; held, never read
    std::string rewardID;  ///< the game scene's rewarded unit: every rewarded advertisement is for it
    std::string rewardTestID;  ///< a rewarded unit for tests; held, never read
    std::string popID;  ///< the interstitial unit: every interstitial is for it
    std::string popTestID;  ///< an interstitial unit for tests; held, never read
    std::string deviceID1;  ///< the test device every request registers
    std::shared_ptr<engine::RewardedAd> rewardedAd;  ///< the newest rewarded advertisement
    std::shared_ptr<engine::InterstitialAd> interstitial;  ///< the newest interstitial
    /// A reward was earned and not yet handed over. Set on the advertising service's thread.
    std::atomic<bool> rewarded{false};
    engine::Text* tmp = nullptr;  ///< declared for a debugging text; unused

    /// The identifiers the game was built with.
    Admob1();

    void onCreate() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// The result panel's offer: shows the loaded advertisement, or starts loading a fresh
    /// one (the player presses again once it has loaded).
    void UserChoseToWatchAd();
    void CreateAndLoadRewardedAd();
    void HandleRewardedAdClosed();

    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();
    /// Shows the loaded interstitial; one that is not ready is logged and requested again.
    void ShowInterstitial();

private:
    void InitRewardAd();
    void HandleUserEarnedReward();
    void RequestInterstitial();
    /// The request every load sends, made once (a load in play allocates nothing).
    const engine::AdRequest& Request();
    engine::AdRequest request_;
};
