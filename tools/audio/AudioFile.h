#pragma once
/// Writers for the generated clips: 16-bit PCM WAV for effects, Ogg Vorbis for music.

#include <span>
#include <string>

namespace tools {

/// Writes interleaved samples in [-1, 1] as 16-bit PCM. Returns false when the file
/// cannot be written.
bool writeWav(const std::string& path, std::span<const float> samples, int channels, int sampleRate);

/// Encodes interleaved stereo samples in [-1, 1] as Ogg Vorbis at the given quality
/// (-0.1..1). The stream's serial number is fixed so the same samples give the same bytes.
bool writeOgg(const std::string& path, std::span<const float> stereo, int sampleRate, float quality);

}  // namespace tools
