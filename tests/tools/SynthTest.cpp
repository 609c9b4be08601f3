/*
 * Checks the synthesised effects as raw sample vectors, by measuring them rather than comparing
 * with stored recordings. The table and the name lookup are tested first, then each effect is
 * rendered twice and measured for length, peak and loudness. One looping effect is also examined
 * at its seam. Limits are relative to the effect's own gain or motion where loudness matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "tools/audio/Synth.h"

namespace {

// Summed in double to limit rounding over many samples; the divisor of at least 1 makes an empty
// vector give 0.
float rms(const std::vector<float>& s) {
    double sum = 0;
    for (float v : s) sum += double(v) * v;
    return static_cast<float>(std::sqrt(sum / std::max<std::size_t>(1, s.size())));
}

// For {0, 0.3, -0.1} this gives 0.4; fewer than two samples give 0.
float largestStep(const std::vector<float>& s) {
    float m = 0;
    for (std::size_t i = 1; i < s.size(); ++i) m = std::max(m, std::fabs(s[i] - s[i - 1]));
    return m;
}

TEST(Synth, TableHoldsEveryEffectTheGamePlays) {
    std::set<std::string> names;
    for (const auto& s : tools::soundTable()) names.insert(std::string(s.name));
    for (const char* n :
         {"explosion", "shoot", "getitem", "gooditem", "warning", "start", "beam", "click", "hit", "lowhull"}) {
        EXPECT_TRUE(names.count(n)) << n;
        EXPECT_NE(tools::findSound(n), nullptr) << n;
    }
    EXPECT_EQ(tools::findSound("Explosion"), nullptr);
    EXPECT_EQ(tools::findSound(""), nullptr);
}

TEST(Synth, EveryEffectIsDeterministicAudibleAndWithinRange) {
    for (const auto& sound : tools::soundTable()) {
        SCOPED_TRACE(std::string(sound.name));
        auto a = tools::synthesize(sound);
        auto b = tools::synthesize(sound);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a.size(), static_cast<std::size_t>(sound.length * tools::kSampleRate));
        float peak = 0;
        for (float v : a) {
            // Checked before the peak, because std::max would keep the old peak and hide a NaN.
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(peak, sound.gain, 1e-3);
        // A lone spike could reach the peak, so the average level must also exceed 5 % of the
        // gain.
        EXPECT_GT(rms(a), 0.05f * sound.gain);
        if (!sound.loop) {
            EXPECT_LT(std::fabs(a.back()), 0.01f);  // no click at the end
        }
    }
}

TEST(Synth, LoopingEffectFlowsFromItsEndIntoItsStart) {
    const auto* beam = tools::findSound("beam");
    ASSERT_NE(beam, nullptr);
    ASSERT_TRUE(beam->loop);
    auto s = tools::synthesize(*beam);
    // The seam may be no rougher than the signal's own sample-to-sample motion.
    EXPECT_LE(std::fabs(s.front() - s.back()), largestStep(s));
    // ...and it is loud right up to both ends (a fade to silence would pulse when looping).
    std::vector<float> head(s.begin(), s.begin() + 2000), tail(s.end() - 2000, s.end());
    // Both 2000-sample ends are compared with the whole effect, so the limit follows its loudness.
    EXPECT_GT(rms(head), 0.5f * rms(s));
    EXPECT_GT(rms(tail), 0.5f * rms(s));
}

}  // namespace
