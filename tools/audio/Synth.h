#pragma once
/// The sound-effect synthesiser: each effect is a short sum of layers, every layer an
/// oscillator with a pitch glide, an envelope and a sweeping filter. The effects themselves
/// are one readable table (SoundTable.cpp).

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "tools/audio/Dsp.h"

namespace tools {

/// One voice of an effect. Times in seconds, frequencies in Hz, levels 0..1.
struct SoundLayer {
    Wave wave = Wave::Sine;
    float freqStart = 440.0f;  ///< pitch at the layer's start
    float freqEnd = 440.0f;  ///< pitch at the end of `glide` (exponential glide)
    float glide = 0.0f;  ///< glide time; 0 keeps freqStart
    float start = 0.0f;  ///< when the layer begins, from the start of the effect
    float attack = 0.005f;
    float hold = 0.0f;  ///< time at full level after the attack
    float decay = 0.2f;  ///< fall from full level to silence after the hold
    float level = 1.0f;
    float duty = 0.5f;  ///< square wave only
    float vibratoHz = 0.0f;
    float vibratoSemis = 0.0f;
    /// Pitch steps in semitones, one every `arpStep` seconds; the last one holds unless
    /// `arpCycle` starts the list again.
    std::array<float, 6> arp{};
    int arpCount = 0;
    float arpStep = 0.0f;
    bool arpCycle = false;
    float cutoffStart = 20000.0f;  ///< low-pass cutoff at the start
    float cutoffEnd = 20000.0f;  ///< low-pass cutoff at the end of the layer
    float resonance = 0.0f;
    float highpass = 0.0f;  ///< high-pass cutoff; 0 for none
    float drive = 0.0f;  ///< soft saturation amount; 0 is clean
};

/// A named effect. A looping effect is cross-faded into itself so its end flows into its
/// start.
struct SoundSpec {
    std::string_view name;
    float length = 0.5f;  ///< seconds; one loop period for a looping effect
    bool loop = false;
    float gain = 0.8f;  ///< peak level after normalising
    std::array<SoundLayer, 4> layers{};
    int layerCount = 0;
    std::uint32_t seed = 1;
};

/// Every effect the game ships, in a fixed order.
std::span<const SoundSpec> soundTable();

/// The effect with this name, or nullptr.
const SoundSpec* findSound(std::string_view name);

/// Renders an effect as mono samples in [-1, 1] at kSampleRate. Same sound, same samples.
std::vector<float> synthesize(const SoundSpec& sound);

}  // namespace tools
