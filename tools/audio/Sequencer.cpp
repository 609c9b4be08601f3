/*
 * Renders a song of text patterns into one stereo loop that can repeat without a seam. Each
 * track's patterns are split into step tokens, parsed into notes, rendered one at a time into a
 * mono buffer and mixed into a dry bus and, if wanted, an effect send. Sound past the loop end is
 * folded back to the start before echo and reverb run on the send, and the result is then scaled
 * to a fixed peak. Random noise is seeded by note count, so the same song gives the same samples.
 * Validation is a separate call that render does not make.
 */
#include "tools/audio/Sequencer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <sstream>

#include "tools/audio/Dsp.h"

namespace tools {
namespace {

// Extra room after the loop for notes that are still ringing. It must outlast the longest release,
// now 1.6 s, because mixing drops what falls beyond it.
constexpr float kTailSeconds = 4.0f;

struct Note {
    float semis;  // from A4
    float velocity;
};

// Parses "C4", "F#3", "Bb2", "A5!" into semitones from A4.
std::optional<Note> parseNote(std::string_view t) {
    // The table is indexed by letter, so the steps are uneven: B is 2 semitones above A, but C
    // only 1 above B.
    static constexpr int kPitch[] = {0, 2, 3, 5, 7, 8, 10};  // A B C D E F G relative to A
    if (t.empty() || t[0] < 'A' || t[0] > 'G') return std::nullopt;
    int pc = kPitch[t[0] - 'A'];
    std::size_t i = 1;
    if (i < t.size() && (t[i] == '#' || t[i] == 'b')) pc += t[i++] == '#' ? 1 : -1;
    // The octave digit is required, so a bare "C" or "F#" is malformed.
    if (i >= t.size() || t[i] < '0' || t[i] > '8') return std::nullopt;
    int octave = t[i++] - '0';
    float vel = 0.8f;
    if (i < t.size() && t[i] == '!') {
        vel = 1.0f;
        ++i;
    }
    // Leftover characters make the token invalid, so "C44" or "A5!!" is refused instead of being
    // half read.
    if (i != t.size()) return std::nullopt;
    // Octaves start at C: A and B belong with the C below them.
    int fromA4 = pc + 12 * (octave - 4) - (t[0] <= 'B' ? 0 : 12);
    // C4 gives 3 + 0 - 12 = -9, A4 gives 0, and Bb2 gives 2 - 1 - 24 = -23.
    return Note{static_cast<float>(fromA4), vel};
}

// One step token: empty vector for a rest, nullopt for a malformed token.
std::optional<std::vector<Note>> parseToken(std::string_view t) {
    // The hold sign "." is not known here and comes back as malformed, so callers must deal with
    // it themselves.
    if (t == "-") return std::vector<Note>{};
    // Hits carry pitch 0, which is A4. That matters for a Tom, which follows the pitch, but not
    // for the other drums.
    if (t == "x") return std::vector<Note>{{0.0f, 0.75f}};
    if (t == "X") return std::vector<Note>{{0.0f, 1.0f}};
    std::vector<Note> notes;
    std::size_t start = 0;
    // The test allows start to equal the size, so a trailing plus as in "C4+" yields an empty last
    // part and is refused.
    while (start <= t.size()) {
        std::size_t plus = t.find('+', start);
        std::string_view part = t.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start);
        auto n = parseNote(part);
        if (!n) return std::nullopt;
        notes.push_back(*n);
        if (plus == std::string_view::npos) break;
        start = plus + 1;
    }
    return notes;
}

// Splits on any run of whitespace, so extra blanks and line breaks in a pattern do not count as
// steps.
std::vector<std::string> tokens(const std::string& pattern) {
    std::istringstream in(pattern);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

// A note renders into a mono scratch buffer, which the track then mixes where it goes.
struct Scratch {
    // This is a reference, so a Scratch passed by value still fills the caller's buffer.
    std::vector<float>& buf;
    void add(long frame, float s) {
        // Growing by 4096 frames at a time avoids a resize for each sample. It also leaves zeros
        // at the end, so the buffer's size is not the note's exact length.
        if (frame >= static_cast<long>(buf.size())) buf.resize(static_cast<std::size_t>(frame) + 4096, 0.0f);
        buf[static_cast<std::size_t>(frame)] += s;
    }
};

// Here frame is a position in stereo pairs, not in floats, and must not be negative. Samples that
// would land past the end are dropped.
void mixInto(std::vector<float>& stereo, const std::vector<float>& mono, long frame, float gl, float gr) {
    const long frames = static_cast<long>(stereo.size() / 2);
    for (std::size_t i = 0; i < mono.size() && frame + static_cast<long>(i) < frames; ++i) {
        stereo[2 * (frame + i)] += mono[i] * gl;
        stereo[2 * (frame + i) + 1] += mono[i] * gr;
    }
}

// Gives the loudness at t seconds into a note held for dur seconds. Attack, decay and release are
// times, while s is the level held in between.
float adsr(float t, float dur, float a, float d, float s, float r) {
    float level;
    if (t < a) level = t / a;
    else if (t < a + d) level = 1.0f - (1.0f - s) * (t - a) / d;
    else level = s;
    if (t > dur) {
        float k = 1.0f - (t - dur) / r;
        if (k <= 0.0f) return 0.0f;
        // Release from wherever the envelope stood when the note ended.
        float atEnd = dur < a ? dur / a : (dur < a + d ? 1.0f - (1.0f - s) * (dur - a) / d : s);
        // The square makes the fall quick at first and soft at the end. A Lead held for 0.1 s ends
        // at 1 - 0.3 * 0.09 / 0.15 = 0.82, and halfway through its release stands at 0.82 * 0.25 =
        // 0.205.
        level = atEnd * k * k;
    }
    return level;
}

float release(Voice v) {
    switch (v) {
    case Voice::Lead: return 0.18f;
    case Voice::Bass: return 0.08f;
    case Voice::Pad: return 1.2f;
    case Voice::Pluck: return 0.6f;
    case Voice::Bell: return 1.6f;
    case Voice::Riser: return 0.05f;
    // Drums get no release, as their loops run for fixed times and ignore the note's length.
    default: return 0.0f;
    }
}

// Renders one note of a voice starting at `frame`. Drums ignore the pitch except Tom.
void renderNote(Voice v, Note n, float dur, std::uint32_t seed, Scratch out) {
    const float f = semitoneHz(n.semis);
    const float vel = n.velocity;
    Noise noise(seed);
    SvFilter flt, flt2;
    // Each oscillator has its own phase, held as a double so that rounding does not build up over
    // a long note.
    double ph1 = 0, ph2 = 0, ph3 = 0;
    const float total = dur + release(v);
    auto frames = [](float seconds) { return static_cast<long>(seconds * kSampleRate); };
    // Adding up phase, instead of computing it from t, lets the frequency change on each sample
    // without a jump in the wave.
    auto step = [](double& ph, float hz) {
        ph += hz / kSampleRate;
        ph -= std::floor(ph);
        return static_cast<float>(ph);
    };
    switch (v) {
    case Voice::Lead:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Vibrato waits 0.18 s and then grows to its full 0.12 semitones over a third of a
            // second, so short notes stay steady.
            float vib = t > 0.18f ? 0.12f * std::sin(2 * kPi * 5.5f * t) * std::min(1.0f, (t - 0.18f) * 3) : 0.0f;
            float hz = f * std::pow(2.0f, vib / 12.0f);
            // The saw runs 0.4 % sharp, so the two waves drift against each other: at 440 Hz they
            // beat about 1.8 times a second.
            float s = 0.6f * waveSample(Wave::Square, step(ph1, hz), 0.3f, noise, hz / kSampleRate) +
                      0.5f * waveSample(Wave::Saw, step(ph2, hz * 1.004f), 0.5f, noise, hz * 1.004f / kSampleRate);
            float env = adsr(t, dur, 0.01f, 0.15f, 0.7f, release(v));
            flt.process(s, 1200.0f + 3800.0f * env * vel, 0.2f);
            out.add(i, flt.low() * env * vel * 0.5f);
        }
        break;
    case Voice::Bass:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float s = 0.7f * waveSample(Wave::Saw, step(ph1, f), 0.5f, noise, f / kSampleRate) +
                      0.6f * std::sin(2 * kPi * step(ph2, f * 0.5f));
            float env = adsr(t, dur, 0.004f, 0.1f, 0.8f, release(v));
            // The cutoff drops quickly from 350 + 2200 * vel towards 350 Hz, which gives a bright
            // start and a dull body. Harder notes start brighter.
            float cut = 350.0f + 2200.0f * vel * std::exp(-t * 14.0f);
            flt.process(s, cut, 0.35f);
            out.add(i, std::tanh(flt.low() * 1.5f) * env * vel * 0.7f);
        }
        break;
    case Voice::Pad:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Two saws sit about 8 cents below and above the note for width, and a third plays an
            // octave lower.
            float s = waveSample(Wave::Saw, step(ph1, f * 0.9954f), 0.5f, noise, f * 0.9954f / kSampleRate) +
                      waveSample(Wave::Saw, step(ph2, f * 1.0046f), 0.5f, noise, f * 1.0046f / kSampleRate) +
                      0.6f * waveSample(Wave::Saw, step(ph3, f * 0.5f), 0.5f, noise, f * 0.5f / kSampleRate);
            float env = adsr(t, dur, 0.5f, 0.5f, 0.85f, release(v));
            // The cutoff swings between 200 and 1200 Hz every 4 s, counted from the start of the
            // note.
            flt.process(s, 700.0f + 500.0f * std::sin(2 * kPi * 0.25f * t), 0.15f);
            out.add(i, flt.low() * env * vel * 0.22f);
        }
        break;
    case Voice::Pluck:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float p = step(ph1, f);
            float s = (p < 0.5f ? 4 * p - 1 : 3 - 4 * p) +
                      0.35f * waveSample(Wave::Square, step(ph2, f * 2.0f), 0.5f, noise, f * 2.0f / kSampleRate);
            // The 2 ms ramp at the front stops the note from starting with a click.
            float env = std::exp(-t * 7.0f) * std::min(1.0f, t / 0.002f);
            if (t > dur) env *= std::max(0.0f, 1.0f - (t - dur) / release(v));
            flt.process(s, 600.0f + 5000.0f * std::exp(-t * 12.0f), 0.1f);
            out.add(i, flt.low() * env * vel * 0.5f);
        }
        break;
    case Voice::Bell:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // A sine at 3.5 times the pitch bends the phase of the main one. Its depth dies away
            // faster than the note, so a metallic strike turns into a plain tone.
            float mod = std::sin(2 * kPi * step(ph2, f * 3.5f)) * 1.6f * std::exp(-t * 5.0f);
            float s = std::sin(2 * kPi * step(ph1, f) + mod) + 0.2f * std::sin(2 * kPi * step(ph3, f * 2.0f));
            float env = std::exp(-t * 2.2f) * std::min(1.0f, t / 0.003f);
            if (t > dur) env *= std::max(0.0f, 1.0f - (t - dur) / release(v));
            out.add(i, s * env * vel * 0.4f);
        }
        break;
    case Voice::Kick:
        for (long i = 0; i < frames(0.4f); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // The pitch falls from 155 Hz towards 45 Hz, and this drop makes the thump. The noise
            // below fades within a few milliseconds and adds only the click.
            float hz = 45.0f + 110.0f * std::exp(-t * 30.0f);
            float s = std::sin(2 * kPi * step(ph1, hz)) * std::exp(-t * 7.0f);
            s += 0.3f * noise.next() * std::exp(-t * 300.0f);
            out.add(i, std::tanh(s * 1.4f) * vel * 0.9f);
        }
        break;
    case Voice::Snare:
        for (long i = 0; i < frames(0.3f); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            flt.process(noise.next(), 3500.0f, 0.3f);
            float s = flt.band() * 1.2f * std::exp(-t * 16.0f) +
                      0.5f * std::sin(2 * kPi * step(ph1, 185.0f)) * std::exp(-t * 25.0f);
            out.add(i, s * vel * 3.0f);
        }
        break;
    case Voice::Hat:
    case Voice::OpenHat: {
        // Both hats share the same filtered noise and differ only in how fast it fades and how
        // long it runs.
        float decay = v == Voice::Hat ? 45.0f : 9.0f;
        for (long i = 0; i < frames(v == Voice::Hat ? 0.08f : 0.35f); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            flt.process(noise.next(), 8000.0f, 0.2f);
            out.add(i, flt.high() * std::exp(-t * decay) * vel * 0.9f);
        }
        break;
    }
    case Voice::Tom:
        for (long i = 0; i < frames(0.45f); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // The pitch starts at 1.6 times the note and sinks to it, so a plain "x" falls from
            // 704 Hz towards 440 Hz.
            float hz = f * (1.0f + 0.6f * std::exp(-t * 20.0f));
            float s = std::sin(2 * kPi * step(ph1, hz)) * std::exp(-t * 8.0f);
            flt.process(noise.next(), 1200.0f, 0.1f);
            s += 0.15f * flt.low() * std::exp(-t * 30.0f);
            out.add(i, s * vel * 0.7f);
        }
        break;
    case Voice::Riser:
        for (long i = 0; i < frames(total); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Loudness and cutoff grow with the square of x over the held time, so most of the
            // rise comes late. The number of hold steps after the note sets its length.
            float x = std::min(t / dur, 1.0f);
            flt.process(noise.next(), 300.0f + 6000.0f * x * x, 0.6f);
            float env = x * x * (t > dur ? std::max(0.0f, 1.0f - (t - dur) / release(v)) : 1.0f);
            out.add(i, flt.band() * env * vel * 1.2f);
        }
        break;
    }
}

// A ping-pong echo run around the loop twice, so its state at the seam is the state that
// continuous playback would have.
void echo(std::vector<float>& mix, const std::vector<float>& send, long loop, long delayFrames, float feedback) {
    // Left and right share one ring buffer, interleaved. The delay must be at least one frame,
    // since the loop reads the buffer before it writes.
    std::vector<float> line(2 * static_cast<std::size_t>(delayFrames), 0.0f);
    SvFilter damp;
    long w = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < loop; ++i) {
            // Reading before writing at the same place makes the value exactly delayFrames old.
            // With feedback 0.5, and leaving the damping aside, one input comes out left at 1,
            // then right at 0.5, then left at 0.25.
            float dl = line[2 * w], dr = line[2 * w + 1];
            float in = 0.5f * (send[2 * i] + send[2 * i + 1]);
            damp.process(dr * feedback + in, 3500.0f, 0.0f);
            line[2 * w] = damp.low();  // left is fed from the right: the echo bounces
            line[2 * w + 1] = dl * feedback;
            // The first pass only fills the delay line. Adding its output too would count the
            // echoes twice.
            if (pass == 1) {
                mix[2 * i] += dl;
                mix[2 * i + 1] += dr;
            }
            if (++w == delayFrames) w = 0;
        }
    }
}

// A small room (parallel damped combs into two all-passes, as in Schroeder's design), run
// around the loop twice like the echo so the tail at the seam is the steady one.
void reverb(std::vector<float>& mix, const std::vector<float>& send, long loop, float amount) {
    struct Comb {
        std::vector<float> line;
        std::size_t pos = 0;
        float damp = 0;
        float process(float in) {
            float out = line[pos];
            // The filter dulls each trip round the line but does not amplify it, so the loop gain
            // stays at or below 0.82 and the tail dies out.
            damp = out * 0.7f + damp * 0.3f;
            line[pos] = in + damp * 0.82f;
            if (++pos == line.size()) pos = 0;
            return out;
        }
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t pos = 0;
        float process(float in) {
            float d = line[pos];
            line[pos] = in + d * 0.5f;
            if (++pos == line.size()) pos = 0;
            // This stage spreads an impulse over time to thicken the tail. It uses the old value
            // d, which was saved before the line was overwritten.
            return d - in;
        }
    };
    // Lengths are in samples at 44100 Hz, so the shortest comb repeats about every 25 ms. They are
    // unequal so that the repeats do not fall together.
    static constexpr int kComb[] = {1116, 1188, 1277, 1356};
    static constexpr int kAllPass[] = {556, 441};
    std::array<std::array<Comb, 4>, 2> combs;
    std::array<std::array<AllPass, 2>, 2> passes;
    for (int ch = 0; ch < 2; ++ch) {
        // The right side's lines are 23 samples longer, so the same mono input gives a different
        // tail on each side and sounds wide.
        for (int i = 0; i < 4; ++i) combs[ch][i].line.assign(kComb[i] + 23 * ch, 0.0f);
        for (int i = 0; i < 2; ++i) passes[ch][i].line.assign(kAllPass[i] + 23 * ch, 0.0f);
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (long i = 0; i < loop; ++i) {
            // The last factor makes up for adding four combs together.
            float in = 0.5f * (send[2 * i] + send[2 * i + 1]) * 0.25f;
            for (int ch = 0; ch < 2; ++ch) {
                float out = 0.0f;
                for (Comb& c : combs[ch]) out += c.process(in);
                for (AllPass& a : passes[ch]) out = a.process(out);
                if (pass == 1) mix[2 * i + ch] += out * amount;
            }
        }
    }
}

}  // namespace

// The longest order sets the length of the song. Shorter tracks are not repeated and fall silent
// after their last bar.
int Song::bars() const {
    int n = 0;
    for (const Track& t : tracks) n = std::max(n, static_cast<int>(t.order.size()));
    return n;
}

// Assumes four beats to a bar. At 120 bpm with 16 steps this is 44100 * 60 / 120 / 4 = 5512.5,
// rounded to 5513.
int Song::stepSamples() const { return static_cast<int>(std::lround(kSampleRate * 60.0 / bpm / (stepsPerBar / 4.0))); }

// Built from the rounded step, not from the tempo, so steps and loop end stay on the same grid:
// two such bars are 32 * 5513 = 176416 frames.
long Song::loopSamples() const { return static_cast<long>(bars()) * stepsPerBar * stepSamples(); }

// Collects all the faults it finds instead of stopping at the first. An empty list means that none
// were found.
std::vector<PatternError> validate(const Song& song) {
    std::vector<PatternError> errors;
    for (std::size_t ti = 0; ti < song.tracks.size(); ++ti) {
        const Track& tr = song.tracks[ti];
        for (std::size_t pi = 0; pi < tr.patterns.size(); ++pi) {
            auto toks = tokens(tr.patterns[pi]);
            std::string where =
                std::string(song.name) + " track " + std::to_string(ti) + " pattern " + std::to_string(pi);
            if (static_cast<int>(toks.size()) != song.stepsPerBar)
                errors.push_back({where, std::to_string(toks.size()) + " steps"});
            for (const std::string& t : toks)
                if (t != "." && !parseToken(t)) errors.push_back({where, t});
        }
        for (int p : tr.order)
            if (p >= static_cast<int>(tr.patterns.size()))
                errors.push_back(
                    {std::string(song.name) + " track " + std::to_string(ti), "order " + std::to_string(p)});
    }
    return errors;
}

std::vector<float> render(const Song& song) {
    const long loop = song.loopSamples();
    const long step = song.stepSamples();
    const long total = loop + static_cast<long>(kTailSeconds * kSampleRate);
    std::vector<float> dry(2 * static_cast<std::size_t>(total), 0.0f);
    std::vector<float> send(dry.size(), 0.0f);
    std::uint32_t seed = 1;
    std::vector<float> scratch;

    for (const Track& tr : song.tracks) {
        // Squared, the two gains always add up to the squared volume, so panning does not change
        // the power. The centre gives 0.707 on each side and -1 gives 1 and 0. Pan must stay
        // within -1..1, or a root turns negative.
        float gl = tr.volume * std::sqrt(0.5f * (1.0f - tr.pan));
        float gr = tr.volume * std::sqrt(0.5f * (1.0f + tr.pan));
        // Flatten the track into steps so a hold can run across a bar line.
        std::vector<std::string> steps;
        for (int p : tr.order) {
            // An index without a pattern, such as -1, plays as a bar of rests, so later bars keep
            // their place.
            if (p < 0 || p >= static_cast<int>(tr.patterns.size())) {
                steps.insert(steps.end(), song.stepsPerBar, "-");
                continue;
            }
            auto toks = tokens(tr.patterns[p]);
            // Short patterns are filled with rests and long ones cut, so one bad bar cannot shift
            // the bars after it.
            toks.resize(song.stepsPerBar, "-");
            steps.insert(steps.end(), toks.begin(), toks.end());
        }
        for (std::size_t i = 0; i < steps.size(); ++i) {
            auto notes = parseToken(steps[i]);
            // Rests, holds and malformed tokens all end here without a sound. A hold counts only
            // through the look-ahead below, from the note before it.
            if (!notes || notes->empty()) continue;
            std::size_t len = 1;
            while (i + len < steps.size() && steps[i + len] == ".") ++len;
            // The note is let go at 92 % of its steps, which leaves a small gap before the next
            // one. Four steps of 5513 frames give about 0.46 s.
            float dur = static_cast<float>(len * step) / kSampleRate * 0.92f;
            for (const Note& n : *notes) {
                // A new seed for each note keeps repeated drum hits from sharing the same noise.
                // The multiplication spreads neighbouring seeds apart and may wrap.
                ++seed;
                scratch.clear();
                renderNote(tr.voice, n, dur, seed * 2654435761u, Scratch{scratch});
                const long at = static_cast<long>(i) * step;
                mixInto(dry, scratch, at, gl, gr);
                // The send is taken after volume and pan, so turning a track down also lowers its
                // echo and reverb.
                if (tr.delaySend > 0.0f) mixInto(send, scratch, at, gl * tr.delaySend, gr * tr.delaySend);
            }
        }
    }

    // Wrap everything that rings past the loop end back onto the start.
    for (std::size_t i = 2 * static_cast<std::size_t>(loop); i < dry.size(); ++i) {
        dry[i - 2 * loop] += dry[i];
        send[i - 2 * loop] += send[i];
    }
    // Both buses must be cut to the loop before the effects, which run round it from its last
    // frame to its first.
    dry.resize(2 * loop);
    send.resize(2 * loop);
    echo(dry, send, loop, static_cast<long>(song.delaySteps * step), song.delayFeedback);
    // Reverb reads the same send as the echo, so a track with no delay send gets neither, and the
    // echoes themselves are not reverberated.
    if (song.reverb > 0.0f) reverb(dry, send, loop, song.reverb);

    float peak = 0.0f;
    for (float s : dry) peak = std::max(peak, std::fabs(s));
    // The peak is measured after the effects so that they cannot push the mix over 0.9. A silent
    // song keeps gain 1, which avoids dividing by zero.
    const float gain = peak > 0.0f ? 0.9f / peak : 1.0f;
    for (float& s : dry) s *= gain;
    return dry;
}

}  // namespace tools
