/*
 * Runs an endless coroutine that hides and shows the banner, testing `BG` on both halves so an
 * unset banner is skipped.
 */
#include "src/ads/ADEffect.h"

namespace {
constexpr float kBlinkHalf = 0.5f;
}  // namespace

void ADEffect::start() { startRoutine(BlinkBanner(), "BlinkBanner"); }

engine::Routine ADEffect::BlinkBanner() {
    for (;;) {
        if (BG) BG->setActive(false);
        co_await engine::WaitForSeconds{kBlinkHalf};
        if (BG) BG->setActive(true);
        co_await engine::WaitForSeconds{kBlinkHalf};
    }
}
