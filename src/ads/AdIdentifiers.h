#pragma once
/// The game's advertising identifiers, as it was built with them (CMake cache variables STARLANCE_AD_*).

namespace adIds {

/// The application, live and for test use.
inline constexpr const char* app = STARLANCE_AD_APP_ID;
inline constexpr const char* appTest = STARLANCE_AD_APP_TEST_ID;
/// The rewarded units: the game scene's, the ending screen's, and one for test use.
inline constexpr const char* rewarded = STARLANCE_AD_REWARDED_UNIT;
inline constexpr const char* rewardedEnd = STARLANCE_AD_REWARDED_END_UNIT;
inline constexpr const char* rewardedTest = STARLANCE_AD_REWARDED_TEST_UNIT;
/// The interstitial unit, live and for test use.
inline constexpr const char* interstitial = STARLANCE_AD_INTERSTITIAL_UNIT;
inline constexpr const char* interstitialTest = STARLANCE_AD_INTERSTITIAL_TEST_UNIT;
/// The test device every request registers.
inline constexpr const char* testDevice = STARLANCE_AD_TEST_DEVICE;

}  // namespace adIds
