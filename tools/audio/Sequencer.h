#pragma once
/// The music sequencer: a song is a few tracks, each a synthesised voice playing one-bar
/// patterns of notes in a given order. Rendering wraps every tail that rings past the end
/// back onto the start, so the track loops without a seam.

#include <string>
#include <string_view>
#include <vector>

namespace tools {

/// The synthesised voices a track can play.
enum class Voice { Lead, Bass, Pad, Pluck, Bell, Kick, Snare, Hat, OpenHat, Tom, Riser };

/// One voice playing patterns. A pattern is one bar of whitespace-separated step tokens:
/// "-" rest, "." holds the previous notes one more step, a note such as "C4", "F#3" or "Bb2",
/// or a chord of notes joined by "+" ("A3+C4+E4"). Drums also take "x" (hit) and "X"
/// (accented hit). A note name may end in "!" for an accent.
struct Track {
    Voice voice = Voice::Lead;
    float volume = 0.5f;
    float pan = 0.0f;  ///< -1 left .. 1 right
    float delaySend = 0.0f;  ///< share sent to the echo
    std::vector<std::string> patterns;
    std::vector<int> order;  ///< pattern per bar; -1 is a silent bar
};

struct Song {
    std::string_view name;
    float bpm = 120.0f;
    int stepsPerBar = 16;
    float delaySteps = 3.0f;  ///< echo time in steps
    float delayFeedback = 0.35f;
    float reverb = 0.0f;  ///< level of the room the sends also feed
    std::vector<Track> tracks;

    /// Bars in the song: the longest track order.
    int bars() const;
    /// Samples per step, rounded so the loop length is a whole number of samples.
    int stepSamples() const;
    /// Samples in one loop.
    long loopSamples() const;
};

/// The three game tracks: 0 title and ending, 1 action, 2 boss-ready tension.
const std::vector<Song>& songs();

/// A malformed token; `where` names the track, bar and step.
struct PatternError {
    std::string where;
    std::string token;
};

/// Checks every pattern of a song; returns the problems found (empty when it is sound).
std::vector<PatternError> validate(const Song& song);

/// Renders one loop of the song as interleaved stereo samples in [-1, 1] at 44100 Hz.
/// Same song, same samples.
std::vector<float> render(const Song& song);

}  // namespace tools
