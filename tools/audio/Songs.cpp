// The game's three music tracks. Each melody, chord and bass line is written as
// "note:steps" items (16 steps to a bar); drums as one bar of step tokens.
#include <initializer_list>
#include <sstream>

#include "tools/audio/Sequencer.h"

namespace tools {
namespace {

// "A4:4 F#5:6 -:2" -> bars of step tokens: the note, then "." for each further step.
std::vector<std::string> line(std::string_view items) {
    // Cuts a run of items into 16-step bars. The step count runs on from one item to the next, so
    // a note may cross a bar line: "C4:32" becomes one bar that starts with "C4" and a second bar
    // made only of "." tokens. Such a second bar sounds as intended only when the order plays it
    // straight after the first.
    std::vector<std::string> bars;
    std::string bar;
    int steps = 0;
    std::istringstream in{std::string(items)};
    for (std::string item; in >> item;) {
        auto colon = item.find(':');
        std::string note = item.substr(0, colon);
        // An item without a colon lasts one step. With one, the text after it must start with a
        // number, because std::stoi throws otherwise; a length of 0 adds no step at all.
        int len = colon == std::string::npos ? 1 : std::stoi(item.substr(colon + 1));
        for (int i = 0; i < len; ++i) {
            // A rest is written out again on every step, since "." after it would mean holding
            // notes instead of silence. "A4:3" gives "A4 . . " and "-:3" gives "- - - ".
            bar += (i == 0 ? note : (note == "-" ? "-" : ".")) + " ";
            // The bar length is fixed at 16 here, so it fits the songs below because they leave
            // stepsPerBar at its default of 16.
            if (++steps == 16) {
                bars.push_back(bar);
                bar.clear();
                steps = 0;
            }
        }
    }
    if (!bar.empty()) bars.push_back(bar);  // a short last bar: validate() reports it
    return bars;
}

// A chord's notes played as a 16-step figure; `shape` holds one digit (note index) per step.
std::string arp(std::initializer_list<const char*> notes, std::string_view shape) {
    // Needs at least one note if the shape has a digit, as the note count is the divisor below.
    std::vector<std::string> n(notes.begin(), notes.end());
    std::string out;
    for (char c : shape) {
        // Spaces only group the shape for reading and take up no step.
        if (c == ' ') continue;
        // A digit picks a note and wraps round the list, so 2 in a two-note list is the first note
        // again. Other characters pass through as tokens, which lets a shape contain "-" for a
        // rest. With D4, F#4, A4 and C#5, the group "2312" gives "A4 C#5 F#4 A4".
        out += (c >= '0' && c <= '9' ? n[(c - '0') % n.size()] : std::string(1, c)) + " ";
    }
    return out;
}

// Joins two pattern lists into one for a single track. The patterns of the right-hand list move up
// by the size of the left one: after two eight-bar melodies are joined, the second starts at index
// 8, and the orders below count on that.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Order builder: runs of pattern indices, each run repeated `times`.
struct Order {
    // One entry per bar, in playing order. Callers copy this out at the end of the chain, before
    // the temporary builder goes away.
    std::vector<int> bars;
    // Repeats the list as a whole, not each entry in turn: play({0, 0, 0, 1}, 4) is 16 bars with
    // pattern 1 in every fourth one.
    Order& play(std::initializer_list<int> pats, int times = 1) {
        for (int t = 0; t < times; ++t) bars.insert(bars.end(), pats);
        return *this;
    }
    // Adds consecutive indices starting at `first`. The second argument is a count, not an end:
    // range(8, 8) plays patterns 8 to 15, and range(0, 8, 4) plays the first eight four times for
    // 32 bars.
    Order& range(int first, int count, int times = 1) {
        for (int t = 0; t < times; ++t)
            for (int i = 0; i < count; ++i) bars.push_back(first + i);
        return *this;
    }
    // Silent bars are entries of -1, so they keep later patterns of the track in step with the
    // other tracks.
    Order& rest(int count) { return play({-1}, count); }
};

// ---- Track 0: title and ending. D major, calm and wide. -------------------------------
Song titleSong() {
    // stepsPerBar is left at 16 to agree with line() and the 16-step shapes. The loop is 32 bars,
    // set by the longest orders; a track with a shorter order, such as the lead with 24, does not
    // lengthen it.
    Song s{.name = "bgm0", .bpm = 96.0f, .delaySteps = 3.0f, .delayFeedback = 0.4f, .reverb = 0.9f, .tracks = {}};
    // Eight bars, one chord each except the last, which has two chords of eight steps. Bass,
    // arpeggios and melodies follow the same eight-bar cycle, so a change of harmony has to be
    // made in all of them.
    const auto pads = line(
        "D3+A3+C#4+F#4:16 B2+F#3+A3+D4:16 G2+D3+F#3+B3:16 A2+E3+F#3+C#4:16 "
        "E3+B3+D4+G4:16 F#3+C#4+E4+A4:16 G2+D3+F#3+B3:16 A2+D3+E3+A3:8 A2+C#3+E3+A3:8");
    const char* shape = "0123 2312 0123 2312";
    const std::vector<std::string> arps = {
        arp({"D4", "F#4", "A4", "C#5"}, shape), arp({"B3", "D4", "F#4", "A4"}, shape),
        arp({"G3", "B3", "D4", "F#4"}, shape),  arp({"A3", "C#4", "E4", "F#4"}, shape),
        arp({"E4", "G4", "B4", "D5"}, shape),   arp({"F#4", "A4", "C#5", "E5"}, shape),
        arp({"G3", "B3", "D4", "F#4"}, shape),  arp({"A3", "D4", "E4", "A4"}, shape)};
    const auto bass = line(
        "D2:6 D2:2 A2:4 D2:4  B1:6 B1:2 F#2:4 B1:4  G1:6 G1:2 D2:4 G1:4  A1:6 A1:2 E2:4 A1:4 "
        "E2:6 E2:2 B2:4 E2:4  F#2:6 F#2:2 C#3:4 F#2:4  G1:6 G1:2 D2:4 G1:4  A1:6 A1:2 E2:4 C#2:4");
    const auto melodyA = line(
        "A4:4 F#5:6 E5:2 D5:2 E5:2  D5:6 B4:2 A4:4 B4:4  D5:4 B4:2 D5:2 F#5:4 E5:4  E5:12 -:4 "
        "G5:4 F#5:2 E5:2 D5:4 B4:4  C#5:6 A4:2 C#5:4 E5:4  D5:4 F#5:4 B5:4 A5:4  A5:8 E5:4 C#5:4");
    // Used twice: as the second part of the bell track and as the whole of the lead track.
    const auto melodyB = line(
        "F#5:2 A5:2 D6:8 C#6:2 A5:2  B5:6 A5:2 F#5:4 D5:4  G5:4 F#5:2 D5:2 B4:4 D5:4  E5:4 F#5:2 E5:2 C#5:8 "
        "B4:2 E5:2 G5:8 F#5:2 E5:2  F#5:6 E5:2 C#5:4 A4:4  B4:4 D5:4 G5:4 F#5:4  E5:12 -:4");
    // Each note and each rest fills a bar, so these are eight patterns, matching the length of the
    // melodies.
    const auto sparkle = line("D6:16 -:16 B5:16 -:16 G5:16 -:16 A5:16 -:16");

    // Fields must stay in the order Track declares them, as designated initialisers require. Those
    // left out keep their defaults: the bass, for example, is centred and sends nothing to the
    // echo. In the bell track melodyA is 0 to 7, melodyB 8 to 15 and sparkle 16 to 23, so its
    // order plays sparkle, A, B and A again. The lead joins for bars 16 to 23, counted from 0,
    // doubling the bell on melodyB.
    s.tracks = {
        {.voice = Voice::Pad,
         .volume = 0.55f,
         .pan = 0.0f,
         .delaySend = 0.2f,
         .patterns = pads,
         .order = Order{}.range(0, 8, 4).bars},
        {.voice = Voice::Pluck,
         .volume = 0.32f,
         .pan = 0.35f,
         .delaySend = 0.5f,
         .patterns = arps,
         .order = Order{}.range(0, 8, 4).bars},
        {.voice = Voice::Bass, .volume = 0.5f, .patterns = bass, .order = Order{}.rest(8).range(0, 8, 2).rest(8).bars},
        {.voice = Voice::Bell,
         .volume = 0.75f,
         .pan = -0.25f,
         .delaySend = 0.45f,
         .patterns = melodyA + melodyB + sparkle,
         .order = Order{}.range(16, 8).range(0, 8).range(8, 8).range(0, 8).bars},
        {.voice = Voice::Lead,
         .volume = 0.32f,
         .pan = 0.15f,
         .delaySend = 0.3f,
         .patterns = melodyB,
         .order = Order{}.rest(16).range(0, 8).bars},
        {.voice = Voice::Kick,
         .volume = 0.55f,
         .patterns = {"X - - - - - - - x - x - - - - -"},
         .order = Order{}.rest(8).play({0}, 16).rest(4).play({0}, 4).bars},
        {.voice = Voice::Snare,
         .volume = 0.28f,
         .delaySend = 0.3f,
         .patterns = {"- - - - - - - - x - - - - - - -"},
         .order = Order{}.rest(8).play({0}, 16).bars},
        {.voice = Voice::Hat,
         .volume = 0.4f,
         .pan = 0.3f,
         .patterns = {"- - x - - - x - - - x - - - x x"},
         .order = Order{}.rest(8).play({0}, 16).bars},
    };
    return s;
}

// ---- Track 1: action. A minor, driving. -----------------------------------------------
std::string octaves(const char* low, const char* high) { return arp({low, high}, "0-1- 0-1- 0-1- 0-10"); }

// Builds a 48-bar loop in which every track's order adds up to 48, so a section made longer in one
// track must be made longer in the others too. Counted from 0, bars 24 to 31 are a break: the lead
// and both hats rest while the bell takes over melodyA, and the bass drops out for the last four
// bars as the kick returns.
Song actionSong() {
    Song s{.name = "bgm1", .bpm = 140.0f, .delaySteps = 3.0f, .delayFeedback = 0.3f, .reverb = 0.5f, .tracks = {}};
    // Am F C G | Am F G E
    const std::vector<std::string> bass = {octaves("A1", "A2"), octaves("F1", "F2"), octaves("C2", "C3"),
                                           octaves("G1", "G2"), octaves("A1", "A2"), octaves("F1", "F2"),
                                           octaves("G1", "G2"), octaves("E1", "E2")};
    // Digits stay within 0 to 2 because each chord here has three notes.
    const char* shape = "0120 1201 2012 0121";
    const std::vector<std::string> arps = {arp({"A4", "C5", "E5"}, shape), arp({"A4", "C5", "F5"}, shape),
                                           arp({"G4", "C5", "E5"}, shape), arp({"G4", "B4", "D5"}, shape),
                                           arp({"A4", "C5", "E5"}, shape), arp({"A4", "C5", "F5"}, shape),
                                           arp({"G4", "B4", "D5"}, shape), arp({"G#4", "B4", "E5"}, shape)};
    const auto pads = line(
        "A2+E3+A3+C4:16 F2+C3+F3+A3:16 C3+G3+C4+E4:16 G2+D3+G3+B3:16 "
        "A2+E3+A3+C4:16 F2+C3+F3+A3:16 G2+D3+G3+B3:16 E2+B2+E3+G#3:16");
    const auto melodyA = line(
        "A4:2 C5:2 E5:3 D5:1 C5:2 B4:2 A4:2 E5:2  F5:4 E5:2 D5:2 C5:4 A4:4 "
        "G4:2 C5:2 E5:2 G5:2 F5:2 E5:2 D5:2 C5:2  D5:6 B4:2 G4:8 "
        "A4:2 C5:2 E5:3 D5:1 C5:2 B4:2 A4:2 C5:2  F5:3 G5:1 A5:4 G5:2 F5:2 E5:4 "
        "D5:2 E5:2 F5:2 G5:2 F5:2 E5:2 D5:2 B4:2  G#4:4 B4:4 E5:8");
    const auto melodyB = line(
        "E5:2 A5:4 E5:2 C6:4 B5:2 A5:2  C6:4 A5:4 F5:4 A5:4  G5:6 E5:2 C5:4 E5:4  D5:2 G5:2 B5:4 A5:2 G5:2 D5:4 "
        "E5:2 A5:4 E5:2 C6:4 D6:2 C6:2  A5:6 G5:2 F5:4 E5:2 D5:2  B4:2 D5:2 G5:4 F5:2 E5:2 D5:2 B4:2  E5:4 G#5:4 B5:8");

    // The riser plays in bars 7 and 31, just before the lead and snare enter at bar 8 and the full
    // set of voices returns at bar 32. Moving those sections means changing the riser's rests as
    // well. The snare's pattern 1 is a fill that closes groups of four bars.
    s.tracks = {
        {.voice = Voice::Bass,
         .volume = 0.55f,
         .patterns = bass,
         .order = Order{}.range(0, 8, 3).range(0, 4).rest(4).range(0, 8, 2).bars},
        {.voice = Voice::Pluck,
         .volume = 0.26f,
         .pan = -0.35f,
         .delaySend = 0.35f,
         .patterns = arps,
         .order = Order{}.range(0, 8, 6).bars},
        {.voice = Voice::Pad,
         .volume = 0.4f,
         .delaySend = 0.15f,
         .patterns = pads,
         .order = Order{}.rest(16).range(0, 8, 4).bars},
        {.voice = Voice::Lead,
         .volume = 0.55f,
         .pan = 0.1f,
         .delaySend = 0.3f,
         .patterns = melodyA + melodyB,
         .order = Order{}.rest(8).range(0, 16).rest(8).range(0, 16).bars},
        {.voice = Voice::Bell,
         .volume = 0.4f,
         .pan = 0.4f,
         .delaySend = 0.4f,
         .patterns = melodyA,
         .order = Order{}.rest(24).range(0, 8).rest(16).bars},
        {.voice = Voice::Kick,
         .volume = 0.5f,
         .patterns = {"X - - - X - - - X - - - X - - -", "X - - - - - - - X - - - - - x x"},
         .order = Order{}.play({0}, 24).rest(4).play({1}, 4).play({0}, 16).bars},
        {.voice = Voice::Snare,
         .volume = 0.5f,
         .patterns = {"- - - - X - - - - - - - X - - -", "- - - - X - - - - - - - X - X x"},
         .order = Order{}.rest(8).play({0, 0, 0, 1}, 4).rest(4).play({0}, 3).play({1}).play({0, 0, 0, 1}, 4).bars},
        {.voice = Voice::Hat,
         .volume = 0.35f,
         .pan = 0.25f,
         .patterns = {"x x X x x x X x x x X x x x X x"},
         .order = Order{}.play({0}, 24).rest(8).play({0}, 16).bars},
        {.voice = Voice::OpenHat,
         .volume = 0.25f,
         .pan = -0.2f,
         .patterns = {"- - x - - - x - - - x - - - x -"},
         .order = Order{}.rest(16).play({0}, 8).rest(8).play({0}, 16).bars},
        {.voice = Voice::Riser,
         .volume = 0.5f,
         .patterns = line("-:8 C4:8"),
         .order = Order{}.rest(7).play({0}).rest(23).play({0}).rest(16).bars},
    };
    return s;
}

// ---- Track 2: boss-ready tension. E phrygian, a pulsing ostinato. ---------------------
std::string ostinato(const char* root, const char* octave, const char* step) {
    // The third note sounds once a bar, on the 15th step, between two octave notes. The callers
    // pass a note one semitone above the root: E1, E2 and F1 end the bar as "E1 E2 F1 E2".
    return arp({root, octave, step}, "0010 0100 1001 0121");
}

// Builds a 32-bar loop out of eight-bar sections. The bass has only four patterns and its order
// repeats them to follow the eight-bar chord cycle, while the pads have a pattern for each bar.
Song tensionSong() {
    Song s{.name = "bgm2", .bpm = 110.0f, .delaySteps = 4.0f, .delayFeedback = 0.45f, .reverb = 0.7f, .tracks = {}};
    // Em Em F F Em Em C B
    const std::vector<std::string> bass = {ostinato("E1", "E2", "F1"), ostinato("F1", "F2", "Gb1"),
                                           ostinato("C2", "C3", "Db2"), ostinato("B1", "B2", "C2")};
    // The 32-step chords each fill two patterns, the second holding the first, so the order has to
    // play these eight in sequence.
    const auto pads = line("E2+B2+E3+G3:32 F2+C3+F3+A3:32 E2+B2+E3+G3:32 C3+G3+C4+E4:16 B2+F#3+B3+D#4:16");
    const auto melody = line(
        "B4:8 C5:4 B4:4  G4:12 -:4  A4:8 C5:4 B4:2 A4:2  F4:12 -:4 "
        "E5:6 D5:2 C5:4 B4:4  C5:4 B4:4 G4:8  G4:4 A4:4 C5:4 E5:4  D#5:12 -:4");
    const auto stabs = line(
        "E5+G5:2 -:6 E5+G5:2 -:6  -:16  F5+A5:2 -:6 F5+A5:2 -:6  -:16 "
        "E5+G5:2 -:6 E5+G5:2 -:6  -:16  E5+G5:2 -:6 E5+G5:2 -:6  D#5+F#5:2 -:2 D#5+F#5:2 -:10");

    // The bell plays stabs (0 to 7) in bars 8 to 15, then answers the lead with the same melody (8
    // to 15) in bars 24 to 31, when kick and snare have stopped but the toms go on. The riser's C4
    // starts in its pattern 6 and is held through 7, so it fills the last two bars of every eight.
    s.tracks = {
        {.voice = Voice::Bass,
         .volume = 0.5f,
         .patterns = bass,
         .order = Order{}.play({0, 0, 1, 1, 0, 0, 2, 3}, 4).bars},
        {.voice = Voice::Pad,
         .volume = 0.5f,
         .delaySend = 0.2f,
         .patterns = pads,
         .order = Order{}.range(0, 8, 4).bars},
        {.voice = Voice::Lead,
         .volume = 0.45f,
         .delaySend = 0.4f,
         .patterns = melody,
         .order = Order{}.rest(16).range(0, 8).rest(8).bars},
        {.voice = Voice::Bell,
         .volume = 0.5f,
         .pan = 0.3f,
         .delaySend = 0.5f,
         .patterns = stabs + melody,
         .order = Order{}.rest(8).range(0, 8).rest(8).range(8, 8).bars},
        {.voice = Voice::Kick,
         .volume = 0.7f,
         .patterns = {"X - - - - - x - - - X - - - - -", "X - - - - - x - - - X - x - x x"},
         .order = Order{}.rest(8).play({0, 0, 0, 1}, 4).rest(8).bars},
        {.voice = Voice::Snare,
         .volume = 0.45f,
         .delaySend = 0.25f,
         .patterns = {"- - - - - - - - X - - - - - - -"},
         .order = Order{}.rest(8).play({0}, 16).rest(8).bars},
        {.voice = Voice::Tom,
         .volume = 0.5f,
         .pan = -0.3f,
         .patterns = {"- - - - - - - - - - - - E2 - B1 -", "- - - - - - - - - - E2 E2 B1 B1 G1 G1"},
         .order = Order{}.rest(8).play({0, 0, 0, 1}, 4).play({0, 0, 0, 1}, 2).bars},
        {.voice = Voice::Hat,
         .volume = 0.3f,
         .pan = 0.3f,
         .patterns = {"x - x x x - x x x - x x x - x X"},
         .order = Order{}.play({0}, 32).bars},
        {.voice = Voice::Riser,
         .volume = 0.45f,
         .patterns = line("-:16 -:16 -:16 -:16 -:16 -:16 C4:32"),
         .order = Order{}.range(0, 8, 4).bars},
    };
    return s;
}

}  // namespace

const std::vector<Song>& songs() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Callers pick a song by its position, so the order here matters.
    static const std::vector<Song> all = {titleSong(), actionSong(), tensionSong()};
    return all;
}

}  // namespace tools
