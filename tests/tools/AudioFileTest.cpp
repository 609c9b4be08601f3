/*
 * Checks the WAV and Ogg writers by writing short clips to the test's temporary folder and reading
 * the files back. WAV content goes through SDL's own loader, so an independent reader judges it;
 * Ogg output is compared as raw bytes. Paths in a folder that does not exist must be reported as
 * failure.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/audio/AudioFile.h"

namespace {

std::vector<char> bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AudioFile, WavHoldsTheSamplesAsSixteenBitPcm) {
    const std::string path = ::testing::TempDir() + "/tone.wav";
    std::vector<float> s(1000);
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = std::sin(0.05f * i);
    s[10] = 2.0f;  // out of range: clamped, not wrapped
    s[11] = -2.0f;
    ASSERT_TRUE(tools::writeWav(path, s, 1, 44100));

    SDL_AudioSpec wav;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    ASSERT_NE(SDL_LoadWAV(path.c_str(), &wav, &buf, &len), nullptr) << SDL_GetError();
    EXPECT_EQ(wav.freq, 44100);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.format, AUDIO_S16LSB);
    // 1000 mono samples of 2 bytes each.
    ASSERT_EQ(len, 2000u);
    const auto* pcm = reinterpret_cast<const Sint16*>(buf);
    EXPECT_EQ(pcm[10], 32767);
    // Full scale is 32767 both ways, so -2.0 clamps to -32767, not -32768.
    EXPECT_EQ(pcm[11], -32767);
    // Sample 100 is sin(0.05 * 100); the tolerance is about three 16-bit steps.
    EXPECT_NEAR(pcm[100] / 32767.0f, std::sin(5.0f), 1e-4);
    SDL_FreeWAV(buf);
}

TEST(AudioFile, OggOfTheSameSamplesIsTheSameFile) {
    const std::string a = ::testing::TempDir() + "/a.ogg", b = ::testing::TempDir() + "/b.ogg";
    std::vector<float> s(2 * 44100);
    // One second of interleaved stereo: i / 2 gives both channels of a frame the same value.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(0.03f * static_cast<float>(i / 2));
    ASSERT_TRUE(tools::writeOgg(a, s, 44100, 0.4f));
    ASSERT_TRUE(tools::writeOgg(b, s, 44100, 0.4f));
    auto fa = bytes(a);
    EXPECT_GT(fa.size(), 1000u);
    EXPECT_EQ(std::string(fa.begin(), fa.begin() + 4), "OggS");
    // An Ogg stream carries a serial number, so one picked at random would break this equality.
    EXPECT_EQ(fa, bytes(b));
}

TEST(AudioFile, UnwritablePathsReportFailure) {
    const std::string bad = ::testing::TempDir() + "/no/such/folder/x";
    std::vector<float> s(100, 0.0f);
    EXPECT_FALSE(tools::writeWav(bad + ".wav", s, 1, 44100));
    EXPECT_FALSE(tools::writeOgg(bad + ".ogg", s, 44100, 0.4f));
}

}  // namespace
