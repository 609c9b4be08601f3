/*
 * An endless routine toggles one object, asking the reduce-flash option afresh at each hiding
 * step, so a change takes hold without a restart.
 */
#include "src/ads/ADEffect.h"

#include "src/shared/Options.h"

namespace {
constexpr float kBlinkHalf = 0.5f;
}  // namespace

void ADEffect::start() { startRoutine(BlinkBanner(), "BlinkBanner"); }

engine::Routine ADEffect::BlinkBanner() {
    for (;;) {
        if (BG) BG->setActive(Options::ReduceFlash());  // gentle: the banner stays, steady
        co_await engine::WaitForSeconds{kBlinkHalf};
        if (BG) BG->setActive(true);
        co_await engine::WaitForSeconds{kBlinkHalf};
    }
}
