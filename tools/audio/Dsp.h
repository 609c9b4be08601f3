#pragma once
/// Small signal-processing building blocks shared by the sound synthesiser and the music
/// sequencer. Everything is deterministic: no clocks, no global state, no platform noise.

#include <cmath>
#include <cstdint>

namespace tools {

inline constexpr int kSampleRate = 44100;
inline constexpr float kPi = 3.14159265358979f;

/// Oscillator shapes. Noise ignores the phase and draws from the caller's generator.
enum class Wave { Sine, Triangle, Square, Saw, Noise };

/// A tiny xorshift generator: the same seed always gives the same noise.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    /// A value in [-1, 1].
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x7FFFFF) - 1.0f;
    }

private:
    std::uint32_t state_;
};

/// Smooths the step of a hard-edged wave at `phase` (PolyBLEP), so high notes do not alias.
/// `dt` is the phase advance per sample.
inline float polyBlep(float phase, float dt) {
    if (phase < dt) {
        float t = phase / dt;
        return t + t - t * t - 1.0f;
    }
    if (phase > 1.0f - dt) {
        float t = (phase - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

/// One sample of a periodic wave at `phase` in [0, 1); `duty` shapes the square wave and
/// `dt` (phase advance per sample) band-limits the saw and square.
inline float waveSample(Wave w, float phase, float duty, Noise& noise, float dt = 0.0f) {
    switch (w) {
    case Wave::Sine: return std::sin(2.0f * kPi * phase);
    case Wave::Triangle: return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Square: {
        float s = phase < duty ? 1.0f : -1.0f;
        if (dt > 0.0f) {
            float down = phase - duty;
            if (down < 0.0f) down += 1.0f;
            s += polyBlep(phase, dt) - polyBlep(down, dt);
        }
        return s;
    }
    case Wave::Saw: return 2.0f * phase - 1.0f - (dt > 0.0f ? polyBlep(phase, dt) : 0.0f);
    case Wave::Noise: return noise.next();
    }
    return 0.0f;
}

/// A state-variable filter (topology-preserving form): stable at any cutoff, so cutoff
/// sweeps can go anywhere without blowing up.
class SvFilter {
public:
    /// Feeds one sample; afterwards low(), band() and high() hold the three outputs.
    void process(float in, float cutoffHz, float resonance) {
        float fc = std::fmin(cutoffHz, 0.45f * kSampleRate);
        float g = std::tan(kPi * fc / kSampleRate);
        float k = 2.0f - 2.0f * std::fmin(resonance, 0.98f);
        float a1 = 1.0f / (1.0f + g * (g + k));
        float a2 = g * a1;
        float a3 = g * a2;
        float v3 = in - ic2_;
        float v1 = a1 * ic1_ + a2 * v3;
        float v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        low_ = v2;
        band_ = v1;
        high_ = in - k * v1 - v2;
    }
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

private:
    float ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

/// Frequency of a note given in semitones from A4 (440 Hz).
inline float semitoneHz(float semis) { return 440.0f * std::pow(2.0f, semis / 12.0f); }

}  // namespace tools
