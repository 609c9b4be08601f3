#pragma once
/// The ending screen's advertising: one rewarded advertisement kept loaded, shown when the
/// player asks, its reward handed to the shared data on the next frame.

#include <atomic>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ads/AdService.h"

namespace engine {
class RewardedAd;
class Text;
}  // namespace engine

class Admob2 : public engine::Behaviour {
public:
    std::string appID;  ///< the application, live; held, never passed on
    std::string appTestID;  ///< the application, for tests; held, never read
    std::string rewardID;  ///< the ending screen's rewarded unit: every advertisement is for it
    std::string rewardTestID;  ///< a rewarded unit for tests; held, never read
    std::string deviceID1;  ///< the test device every request registers
    std::shared_ptr<engine::RewardedAd> rewardedAd;  ///< the newest rewarded advertisement
    /// A reward was earned and not yet handed over. Set on the advertising service's thread.
    std::atomic<bool> rewarded{false};
    engine::Text* tmp = nullptr;  ///< declared for a debugging text; unused

    /// The identifiers the game was built with.
    Admob2();

    void onCreate() override;
    void update() override;
    void onDestroy() override;

    /// The control of the advertisement offer: shows the loaded advertisement, or starts
    /// loading a fresh one (the player presses again once it has loaded).
    void UserChoseToWatchAd();
    void CreateAndLoadRewardedAd();
    void HandleRewardedAdClosed();

private:
    void InitRewardAd();
    void HandleUserEarnedReward();
    void Load();
    /// The request every load sends, made once (a load in play allocates nothing).
    const engine::AdRequest& Request();
    engine::AdRequest request_;
};
