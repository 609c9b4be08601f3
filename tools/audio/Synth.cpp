/*
 * Turns a table entry into samples: synthesize() lets renderLayer() add each layer into one shared
 * buffer, then folds a looping sound onto itself, scales the result to the wanted peak and fades
 * the end of a one-shot. The order matters, because folding changes the peak and must come before
 * the scaling. Noise is seeded from the entry, which makes the output repeatable.
 */
#include "tools/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

// Each stage subtracts its own length from t, so the next one counts from 0. A zero attack or
// decay never reaches its division. Halfway through the decay the level is 0.5 squared, or 0.25.
float envelope(const SoundLayer& l, float t) {
    if (t < 0.0f) return 0.0f;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.hold) return 1.0f;
    t -= l.hold;
    if (t >= l.decay) return 0.0f;
    float x = 1.0f - t / l.decay;
    return x * x;  // a quadratic fall sounds more natural than a linear one
}

float layerLength(const SoundLayer& l) { return l.start + l.attack + l.hold + l.decay; }

// Adds to `out` and stops at its end, so a layer longer than the sound is cut off.
void renderLayer(const SoundLayer& l, std::uint32_t seed, std::vector<float>& out) {
    Noise noise(seed);
    SvFilter lp, hp;
    double phase = 0.0;
    const float len = layerLength(l) - l.start;
    const int first = static_cast<int>(l.start * kSampleRate);
    const int count = static_cast<int>(len * kSampleRate) + 1;
    for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float f = l.freqStart;
        if (l.glide > 0.0f) {
            float g = std::min(t / l.glide, 1.0f);
            // Equal times give equal pitch ratios: 150 to 38 Hz passes about 75.5 Hz halfway. Both
            // frequencies must be above zero.
            f = l.freqStart * std::pow(l.freqEnd / l.freqStart, g);
        }
        float semis = 0.0f;
        if (l.arpCount > 0 && l.arpStep > 0.0f) {
            int step = static_cast<int>(t / l.arpStep);
            semis += l.arp[l.arpCycle ? step % l.arpCount : std::min(step, l.arpCount - 1)];
        }
        if (l.vibratoHz > 0.0f) semis += l.vibratoSemis * std::sin(2.0f * kPi * l.vibratoHz * t);
        f *= std::pow(2.0f, semis / 12.0f);
        // Phase is summed step by step, so a changing pitch causes no jump in the wave.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        float s = waveSample(l.wave, static_cast<float>(phase), l.duty, noise, f / kSampleRate);
        float c = l.cutoffStart * std::pow(l.cutoffEnd / l.cutoffStart, std::min(t / len, 1.0f));
        lp.process(s, c, l.resonance);
        s = lp.low();
        if (l.highpass > 0.0f) {
            hp.process(s, l.highpass, 0.0f);
            s = hp.high();
        }
        // The divisor keeps an input of 1 at 1, while quieter samples are lifted: at drive 0.4,
        // 0.5 becomes about 0.87.
        if (l.drive > 0.0f) s = std::tanh(s * (1.0f + 4.0f * l.drive)) / std::tanh(1.0f + 4.0f * l.drive);
        out[first + i] += s * envelope(l, t) * l.level;
    }
}

// Cross-fades the part past the loop length into the start, so the last sample of the
// loop is followed by the sample that would have come next.
void foldLoop(std::vector<float>& buf, std::size_t loopLen) {
    const std::size_t fade = buf.size() - loopLen;
    for (std::size_t i = 0; i < fade; ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        buf[i] = buf[i] * w + buf[loopLen + i] * (1.0f - w);
    }
    buf.resize(loopLen);
}

}  // namespace

const SoundSpec* findSound(std::string_view name) {
    for (const SoundSpec& s : soundTable())
        if (s.name == name) return &s;
    return nullptr;
}

std::vector<float> synthesize(const SoundSpec& sound) {
    const std::size_t loopLen = static_cast<std::size_t>(sound.length * kSampleRate);
    // A loop renders a quarter more than its length, so its layers should sound for 1.25 times
    // that length.
    const std::size_t fade = sound.loop ? loopLen / 4 : 0;
    std::vector<float> buf(loopLen + fade, 0.0f);
    for (int i = 0; i < sound.layerCount; ++i)
        renderLayer(sound.layers[i], sound.seed * 7919u + static_cast<std::uint32_t>(i), buf);
    // Sample 0 becomes the one rendered just after the loop's last sample.
    if (sound.loop) foldLoop(buf, loopLen);
    float peak = 0.0f;
    for (float s : buf) peak = std::max(peak, std::fabs(s));
    if (peak > 0.0f)
        for (float& s : buf) s *= sound.gain / peak;
    // Loops skip this fade, which would leave a dip at the seam.
    if (!sound.loop && buf.size() > 64) {
        // A few milliseconds of fade so a cut layer never ends in a click.
        const std::size_t tail = std::min<std::size_t>(buf.size() / 8, 220);
        for (std::size_t i = 0; i < tail; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / tail;
    }
    return buf;
}

}  // namespace tools
