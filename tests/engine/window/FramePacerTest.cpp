// Frame pacing: no faster than the display, whether or not the renderer waits for it.

#include "engine/window/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using engine::FramePacer;

namespace {

/// Presents `frames` frames whose work takes `work` seconds and whose present itself takes
/// `presentWait` (a renderer that waits for the display takes the rest of the period there);
/// returns the times of the presents.
std::vector<double> run(FramePacer& pacer, int frames, double work, bool presentWaits) {
    std::vector<double> presents;
    double now = 0.0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        if (presentWaits) now += std::max(0.0, pacer.period() - work);
        presents.push_back(now);
        now += pacer.presented(now);
    }
    return presents;
}

double meanInterval(const std::vector<double>& t, std::size_t from) {
    return (t.back() - t[from]) / static_cast<double>(t.size() - 1 - from);
}

}  // namespace

TEST(FramePacer, NeverRunsFasterThanTheDisplay) {
    struct Case {
        const char* what;
        double hz;
        bool claimsVsync;
        bool presentWaits;
        double work;
        bool limiting;
    };
    const std::vector<Case> cases = {
        {"vsync that waits", 60, true, true, 0.004, false},
        {"vsync claimed but not waiting", 60, true, false, 0.004, true},
        {"no vsync", 60, false, false, 0.004, true},
        {"no vsync on a 144 Hz display", 144, false, false, 0.002, true},
        {"unknown refresh rate", 0, false, false, 0.004, true},
        {"frames slower than the display", 60, true, false, 0.030, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        FramePacer pacer;
        pacer.reset(tc.hz, tc.claimsVsync);
        const auto presents = run(pacer, 300, tc.work, tc.presentWaits);
        EXPECT_EQ(pacer.limiting(), tc.limiting);
        const double period = 1.0 / (tc.hz > 0 ? tc.hz : 60.0);
        EXPECT_GE(meanInterval(presents, 60), std::max(period, tc.work) - 1e-9) << "after the judging frames";
        EXPECT_LE(meanInterval(presents, 60), std::max(period, tc.work) * 1.01);
    }
}

TEST(FramePacer, ALateFrameStartsTheGridAfreshInsteadOfRushingTheNext) {
    FramePacer pacer;
    pacer.reset(60, false);
    double now = 0.0;
    for (int i = 0; i < 10; ++i) {
        now += 0.001;  // quick frames, held to the display
        now += pacer.presented(now);
    }
    now += 0.2;  // a hitch
    const double first = pacer.presented(now);
    EXPECT_NEAR(first, pacer.period(), 1e-9);
    pacer.restart();
    EXPECT_NEAR(pacer.presented(now + 5.0), pacer.period(), 1e-9) << "after a pause too";
}
