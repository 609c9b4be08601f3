/*
 * Turns the words after an event's name into an EventRecord, and an InputEvent back into text,
 * driven by one table. A caller finds a row with findEventLine, then passes it to readEventValues,
 * which presets the kind and the implied name and lets the row's shape read the rest. Replay
 * shapes pair a reader with a writer of the same layout; script shapes only read. Readers return
 * an empty string for success and a message otherwise.
 */
#include "engine/EventLines.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/KeyNames.h"
#include "engine/TextKit.h"

namespace engine {

namespace {

using Values = std::span<const std::string_view>;

// ---- Replays: read exactly as the recorder writes ----

std::string readFingerAt(std::string_view word, Values v, EventRecord& e) {
    // The count is checked before any indexing, and all three values are parsed before any is
    // stored, so a refused line leaves finger and position alone. The values "0 300 360" give
    // finger 0 at (300, 360).
    if (v.size() != 3) return fmt::format("{} takes 3 values", word);
    const auto finger = readWhole<std::int64_t>(v[0]);
    if (!finger) return "expected a finger number";
    const auto x = readReal<float>(v[1]), y = readReal<float>(v[2]);
    if (!x || !y) return "expected a position or size in pixels";
    e.finger = *finger;
    e.position = {*x, *y};
    return {};
}

void writeFingerAt(const InputEvent& e, std::string& out) {
    // Every value brings its own leading space, so the text can be appended straight after the
    // event's word.
    out += fmt::format(" {} {} {}", e.finger, numberText(e.position.x), numberText(e.position.y));
}

std::string readFinger(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 1) return fmt::format("{} takes 1 values", word);
    const auto finger = readWhole<std::int64_t>(v[0]);
    if (!finger) return "expected a finger number";
    e.finger = *finger;
    return {};
}

void writeFinger(const InputEvent& e, std::string& out) { out += fmt::format(" {}", e.finger); }

std::string readName(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 1) return fmt::format("{} takes 1 values", word);
    e.name = std::string(v[0]);
    return {};
}

void writeName(const InputEvent& e, std::string& out) { out += fmt::format(" {}", e.name); }

std::string readScreen(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 2) return fmt::format("{} takes 2 values", word);
    const auto w = readReal<float>(v[0]), h = readReal<float>(v[1]);
    if (!w || !h) return "expected a position or size in pixels";
    // Both limits matter: 8192 by 8192 passes the limit on each side but makes 67,108,864 pixels,
    // over the total of 33,177,600, and is refused.
    if (!screenFits(*w, *h))
        return fmt::format("a screen is 1 to {} pixels wide and high, at most {} pixels in all", kMaxScreenSide,
                           kMaxScreenPixels);
    e.position = {*w, *h};
    return {};
}

void writeScreen(const InputEvent& e, std::string& out) {
    out += fmt::format(" {} {}", numberText(e.position.x), numberText(e.position.y));
}

/// SDL's key names may hold spaces ("Left Shift"): every value word is part of the name.
std::string joined(Values v) {
    // The words are rejoined with one space between them, so Left and Shift become "Left Shift".
    // No words would give an empty name; the callers refuse an empty list beforehand.
    std::string name;
    for (const std::string_view w : v) {
        if (!name.empty()) name += ' ';
        name += w;
    }
    return name;
}

std::string readReplayKey(std::string_view word, Values v, EventRecord& e) {
    if (v.empty()) return fmt::format("{} takes a key's name", word);
    e.name = keyName(joined(v));
    return e.name.empty() ? "unknown key" : "";
}

/// "NAME down|up": the kind comes from the last word.
std::string readReplayPadButton(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 2 || (v[1] != "down" && v[1] != "up")) return fmt::format("{} takes a button and down or up", word);
    e.name = padButtonName(v[0]);
    if (e.name.empty()) return "unknown pad button";
    // Replaces the kind that readEventValues took from the row. Lookup by word finds the PadDown
    // row for both states, so "pad-button a up" becomes PadUp only through this line.
    e.kind = v[1] == "down" ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
    return {};
}

void writePadButton(const InputEvent& e, std::string& out) {
    out += fmt::format(" {} {}", e.name, e.kind == InputEvent::Kind::PadDown ? "down" : "up");
}

std::string readReplayPadAxis(std::string_view word, Values v, EventRecord& e) {
    // A wrong count becomes an empty value, which the next test catches first: v[0] is looked at
    // only once two values are known to exist, so the order of that test matters.
    const auto value = v.size() == 2 ? readReal<float>(v[1]) : std::nullopt;
    if (!value || !isPadAxis(v[0]) || *value < -1.0f || *value > 1.0f)
        return fmt::format("{} takes leftx or lefty and a value from -1 to 1", word);
    e.name = std::string(v[0]);
    e.position = {*value, 0.0f};
    return {};
}

void writePadAxis(const InputEvent& e, std::string& out) {
    out += fmt::format(" {} {}", e.name, numberText(e.position.x));
}

// ---- Input scripts: what a person writes ----

/// A coordinate as a person writes it: any finite number that a float holds.
std::optional<float> pixels(std::string_view text) {
    // Read as a double first, as a script always was: the same text gives the same float.
    const auto value = readReal<double>(text);
    // A number may be finite as a double yet too large for a float: 1e39 turns infinite in the
    // cast, since floats end near 3.4e38, and is refused.
    if (!value || !std::isfinite(static_cast<float>(*value))) return std::nullopt;
    return static_cast<float>(*value);
}

std::string readPoint(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 2) return fmt::format("{} takes X Y", word);
    const auto x = pixels(v[0]), y = pixels(v[1]);
    if (!x || !y) return "X and Y must be numbers of pixels";
    // The finger is not set: the record keeps the one it came with, 0 by default, which is the
    // finger scripts steer.
    e.position = {*x, *y};
    return {};
}

std::string readNothing(std::string_view word, Values v, EventRecord&) {
    return v.empty() ? std::string() : fmt::format("{} takes no arguments", word);
}

std::string readOperation(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 1) return fmt::format("{} takes one operation name", word);
    e.name = std::string(v[0]);
    return {};
}

std::string readAdOutcome(std::string_view word, Values v, EventRecord& e) {
    // The comparison is exact, so "Earn" is refused; the replay row for the same word uses
    // readName and takes any single word.
    if (v.size() != 1 || (v[0] != "earn" && v[0] != "close" && v[0] != "fail"))
        return fmt::format("{} takes earn, close or fail", word);
    e.name = std::string(v[0]);
    return {};
}

std::string readScriptKey(std::string_view word, Values v, EventRecord& e) {
    if (v.empty()) return fmt::format("{} takes a key's name", word);
    const std::string asked = joined(v);
    e.name = keyName(asked);
    if (e.name.empty()) return fmt::format("unknown key \"{}\" (SDL's key names: Up, Space, Return, A)", asked);
    return {};
}

std::string readScriptPadButton(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 2 || (v[1] != "down" && v[1] != "up")) return fmt::format("{} takes a button and down or up", word);
    e.name = padButtonName(v[0]);
    if (e.name.empty()) return fmt::format("unknown pad button \"{}\" (SDL's names: a, b, start, dpup)", v[0]);
    e.kind = v[1] == "down" ? InputEvent::Kind::PadDown : InputEvent::Kind::PadUp;
    return {};
}

std::string readScriptPadAxis(std::string_view word, Values v, EventRecord& e) {
    if (v.size() != 2 || !isPadAxis(v[0])) return fmt::format("{} takes leftx or lefty and a value from -1 to 1", word);
    const auto value = readReal<double>(v[1]);
    // The range is tested on the double, before narrowing: 1.00000001 is refused here, though as a
    // float it would round to exactly 1.
    if (!value || *value < -1.0 || *value > 1.0) return "a pad axis' value is a number from -1 to 1";
    e.name = std::string(v[0]);
    e.position = {static_cast<float>(*value), 0.0f};
    return {};
}

}  // namespace

namespace replay_shape {
const EventShape kFingerAt{readFingerAt, writeFingerAt};
const EventShape kFinger{readFinger, writeFinger};
const EventShape kName{readName, writeName};
const EventShape kScreen{readScreen, writeScreen};
// Keys share the plain name writer: the spaces in "Left Shift" go out as they are, and the reader
// joins the words again.
const EventShape kKey{readReplayKey, writeName};
const EventShape kPadButton{readReplayPadButton, writePadButton};
const EventShape kPadAxis{readReplayPadAxis, writePadAxis};
}  // namespace replay_shape

namespace script_shape {
// Script shapes have no writer, so nothing may call write on a row found for scripts; replayLineOf
// passes over those rows.
const EventShape kPoint{readPoint, nullptr};
const EventShape kNothing{readNothing, nullptr};
const EventShape kOperation{readOperation, nullptr};
const EventShape kAdOutcome{readAdOutcome, nullptr};
const EventShape kKey{readScriptKey, nullptr};
const EventShape kPadButton{readScriptPadButton, nullptr};
const EventShape kPadAxis{readScriptPadAxis, nullptr};
}  // namespace script_shape

namespace {

using K = InputEvent::Kind;
namespace rs = replay_shape;
namespace ss = script_shape;

// Scripts steer the first finger (id 0); replays keep every finger's id.
const EventLine kLines[] = {
    {"touch-down", K::FingerDown, &ss::kPoint, kInScripts},  // 0.5 touch-down 300 360
    {"touch-move", K::FingerMove, &ss::kPoint, kInScripts},  // 0.6 touch-move 320 350
    {"touch-up", K::FingerUp, &ss::kNothing, kInScripts},  // 1 touch-up
    {"back", K::Button, &ss::kNothing, kInScripts, "Cancel"},  // 1.2 back
    {"background", K::Button, &ss::kNothing, kInScripts, kBackgroundButton, true},  // 1.3 background
    {"foreground", K::Button, &ss::kNothing, kInScripts, kForegroundButton},  // 1.4 foreground
    {"press", K::Operation, &ss::kOperation, kInScripts},  // 2 press ButtonResume
    {"ad", K::AdOutcome, &ss::kAdOutcome, kInScripts},  // 3 ad earn
    {"key-down", K::KeyDown, &ss::kKey, kInScripts},  // 4 key-down Left Shift
    {"key-up", K::KeyUp, &ss::kKey, kInScripts},  // 4.5 key-up Left Shift
    {"pad-button", K::PadDown, &ss::kPadButton, kInScripts},  // 5 pad-button a down (or up)
    {"pad-axis", K::PadAxis, &ss::kPadAxis, kInScripts},  // 6 pad-axis leftx -0.5

    {"down", K::FingerDown, &rs::kFingerAt, kInReplays},  // 12 down 0 300 360
    {"move", K::FingerMove, &rs::kFingerAt, kInReplays},  // 13 move 0 320 350
    {"up", K::FingerUp, &rs::kFinger, kInReplays},  // 14 up 0
    {"cancel", K::FingerCancel, &rs::kFinger, kInReplays},  // 15 cancel 0
    {"button", K::Button, &rs::kName, kInReplays},  // 16 button Cancel
    {"press", K::Operation, &rs::kName, kInReplays},  // 17 press ButtonResume
    {"ad", K::AdOutcome, &rs::kName, kInReplays},  // 18 ad earn
    {"screen", K::ScreenSize, &rs::kScreen, kInReplays},  // 19 screen 1280 720
    {"key-down", K::KeyDown, &rs::kKey, kInReplays},  // 20 key-down Left Shift
    {"key-up", K::KeyUp, &rs::kKey, kInReplays},  // 21 key-up Left Shift
    {"pad-button", K::PadDown, &rs::kPadButton, kInReplays},  // 22 pad-button a down
    {"pad-button", K::PadUp, &rs::kPadButton, kInReplays},  // 23 pad-button a up
    {"pad-axis", K::PadAxis, &rs::kPadAxis, kInReplays},  // 24 pad-axis leftx -0.5
};

}  // namespace

// Words such as "press" and "key-down" occur in both formats with different shapes, so the format
// bit must match too. The first match wins: replay "pad-button" gives the PadDown row, and its
// reader settles the real kind.
const EventLine* findEventLine(EventFormats format, std::string_view word) {
    for (const EventLine& line : kLines)
        if ((line.formats & format) != 0 && line.word == word) return &line;
    return nullptr;
}

// Goes by kind instead of word, which is where the second pad-button row counts: PadUp finds it,
// while a lookup by word stops at the PadDown row.
const EventLine& replayLineOf(InputEvent::Kind kind) {
    for (const EventLine& line : kLines)
        if ((line.formats & kInReplays) != 0 && line.kind == kind) return line;
    return *findEventLine(kInReplays, "down");  // not reached: every kind has a replay row
}

// Kind and implied name are set before the shape runs, because a shape may replace them: "back"
// takes no values and keeps "Cancel", while "pad-button a up" changes PadDown to PadUp. Finger and
// position are not reset, so a reused record carries over whatever the shape does not read.
std::string readEventValues(const EventLine& line, std::span<const std::string_view> values, EventRecord& event) {
    event.kind = line.kind;
    event.name = std::string(line.name);
    return line.shape->read(line.word, values, event);
}

}  // namespace engine
