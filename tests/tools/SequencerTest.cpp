/*
 * Tests the step sequencer on one-track songs built from pattern text, and on the game's own
 * songs. Pattern text is checked for errors; songs are rendered to interleaved stereo floats and
 * measured for length, peak, repeatability and what is heard at chosen frames. Two things get
 * special care: the seam where a loop's end meets its start, and notes held over a bar line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/audio/Sequencer.h"

namespace {

constexpr const char* kEmptyBar = "- - - - - - - - - - - - - - - -";

// A song at 120 bpm with one track; `order` lists indices into `patterns`, one for each bar
// played.
tools::Song oneTrack(tools::Voice v, std::vector<std::string> patterns, std::vector<int> order) {
    tools::Song s{.name = "test", .bpm = 120.0f, .tracks = {}};
    s.tracks.push_back({.voice = v, .volume = 0.5f, .patterns = std::move(patterns), .order = std::move(order)});
    return s;
}

// Biggest change between frames a and b over left and right; frame a sits at 2a and 2a + 1.
float frameJump(const std::vector<float>& s, std::size_t a, std::size_t b) {
    return std::max(std::fabs(s[2 * a] - s[2 * b]), std::fabs(s[2 * a + 1] - s[2 * b + 1]));
}

TEST(Sequencer, ValidateFindsMalformedSteps) {
    struct Case {
        const char* pattern;
        bool ok;
    };
    const Case cases[] = {
        {"C4 . . . E4 . G4 . A3+C4+E4 . . . - - x X", true},
        {"F#3 Bb2 C4! - - - - - - - - - - - - -", true},
        {"H4 - - - - - - - - - - - - - - -", false},  // no such note
        {"C - - - - - - - - - - - - - - -", false},  // no octave
        {"C4+ - - - - - - - - - - - - - - -", false},  // dangling chord
        {"C9 - - - - - - - - - - - - - - -", false},  // out of range
        {"C4 - - -", false},  // short bar
        {"C4 - - - - - - - - - - - - - - - -", false},  // long bar
    };
    for (const Case& c : cases) {
        auto errors = tools::validate(oneTrack(tools::Voice::Lead, {c.pattern}, {0}));
        EXPECT_EQ(errors.empty(), c.ok) << c.pattern;
    }
    // Order entry 1 asks for a second pattern, but only pattern 0 exists.
    EXPECT_FALSE(tools::validate(oneTrack(tools::Voice::Lead, {kEmptyBar}, {0, 1})).empty());  // order past patterns
}

TEST(Sequencer, GameTracksAreSoundLoopsOfTheRightLength) {
    const auto& all = tools::songs();
    ASSERT_GE(all.size(), 3u);
    for (const auto& song : all) {
        SCOPED_TRACE(std::string(song.name));
        EXPECT_TRUE(tools::validate(song).empty());
        double seconds = double(song.loopSamples()) / 44100.0;
        EXPECT_GE(seconds, 60.0);
        EXPECT_LE(seconds, 90.0);
        auto a = tools::render(song);
        ASSERT_EQ(a.size(), 2u * song.loopSamples());
        float peak = 0;
        for (float v : a) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_LE(peak, 1.0f);
        EXPECT_GT(peak, 0.5f);
        // The address tells the last song, the one rendered a second time.
        if (&song == &all.back()) {
            EXPECT_EQ(a, tools::render(song));  // same song, same samples
        }
    }
}

TEST(Sequencer, ANoteRingingPastTheEndWrapsOntoTheStart) {
    // One pad chord on the last step of the only bar: its release sounds at the loop start.
    std::string bar = "- - - - - - - - - - - - - - - C4+E4+G4";
    auto song = oneTrack(tools::Voice::Pad, {bar}, {0});
    auto s = tools::render(song);
    const std::size_t frames = s.size() / 2;
    float headEnergy = 0;
    // The bar opens with rests, so what sounds in the first 2000 frames can only be the wrapped
    // release. Left channel only.
    for (std::size_t i = 0; i < 2000; ++i) headEnergy = std::max(headEnergy, std::fabs(s[2 * i]));
    EXPECT_GT(headEnergy, 0.1f);
    // The seam moves no more than the neighbouring samples do.
    float around = std::max(frameJump(s, frames - 2, frames - 1), frameJump(s, 0, 1));
    // `around` is the larger of the steps just before and just after the seam; the extra 1e-4
    // leaves room when both are close to zero.
    EXPECT_LE(frameJump(s, frames - 1, 0), 2.0f * around + 1e-4f);
}

TEST(Sequencer, AHoldRunsAcrossTheBarLine) {
    auto held =
        oneTrack(tools::Voice::Lead, {"- - - - - - - - - - - - - - - C4", ". . . . - - - - - - - - - - - -"}, {0, 1});
    auto cut = oneTrack(tools::Voice::Lead, {"- - - - - - - - - - - - - - - C4", kEmptyBar}, {0, 1});
    auto a = tools::render(held), b = tools::render(cut);
    // Half a beat into bar 2 the held note still sounds; the cut one has died away.
    std::size_t at = 2 * (held.loopSamples() / 2 + 15000);
    // Bar 2 starts at half the loop, and 15000 frames more are about 0.34 s. `at` is doubled
    // because samples interleave two channels, so the 2000 values below span 1000 frames.
    float la = 0, lb = 0;
    for (std::size_t i = at; i < at + 2000; ++i) la = std::max(la, std::fabs(a[i])), lb = std::max(lb, std::fabs(b[i]));
    EXPECT_GT(la, 0.1f);
    EXPECT_LT(lb, 0.01f);
}

}  // namespace
