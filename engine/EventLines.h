#pragma once
/// Event lines: how an input event is written after its time (an input script) or its frame
/// (a replay). One table holds every event word with the input it queues and the named shape
/// of the values after the word; a new kind of event line is one row, and a new layout of
/// values one shape.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/Input.h"
#include "engine/Math.h"

namespace engine {

/// An input event as a line holds it: `InputEvent` with its name owned.
struct EventRecord {
    InputEvent::Kind kind = InputEvent::Kind::FingerUp;  ///< what it queues
    std::int64_t finger = 0;  ///< the finger's id, for the finger kinds
    Vec2 position{};  ///< pixels; the screen's size for ScreenSize; the axis' value in x for PadAxis
    std::string name;  ///< the button, operation, advertisement outcome, key, pad button or axis

    /// The event to queue; it points into this record.
    InputEvent input() const { return {kind, finger, position, name}; }
};

/// The layout of the values that follow an event's word: how they read and how they write.
struct EventShape {
    /// Reads `values` (the words after the event's `word`) into `event`; returns "" when they
    /// fit, otherwise what is wrong (a message that may name `word`).
    std::string (*read)(std::string_view word, std::span<const std::string_view> values, EventRecord& event);
    /// Appends the values of `event`, each after a space; nullptr for a shape only read.
    void (*write)(const InputEvent& event, std::string& out);
};

/// The shapes of replays: values as the recorder wrote them, the finger's id included.
namespace replay_shape {
/// "F X Y": a finger's id and its position in pixels.
extern const EventShape kFingerAt;
/// "F": a finger's id.
extern const EventShape kFinger;
/// "NAME": one word, the event's name.
extern const EventShape kName;
/// "W H": the screen's new size, 1 to `kMaxScreenSide` pixels each way.
extern const EventShape kScreen;
/// "NAME": SDL's name of a key, which may hold spaces ("Left Shift").
extern const EventShape kKey;
/// "NAME down|up": a gamepad button by SDL's name; the last word picks PadDown or PadUp.
extern const EventShape kPadButton;
/// "AXIS VALUE": "leftx" or "lefty" and its value from -1 to 1 (in the position's x).
extern const EventShape kPadAxis;
}  // namespace replay_shape

/// The shapes of input scripts: what a person writes, the finger implied.
namespace script_shape {
/// "X Y": the first finger's position in pixels.
extern const EventShape kPoint;
/// Nothing after the word.
extern const EventShape kNothing;
/// "OPERATION": the name of the operation an on-screen control is bound to.
extern const EventShape kOperation;
/// "earn", "close" or "fail": the simulated advertisement's next outcome.
extern const EventShape kAdOutcome;
/// "NAME": a key by SDL's name in any letter case, which may hold spaces ("left shift").
extern const EventShape kKey;
/// "NAME down|up": a gamepad button by SDL's name; the last word picks PadDown or PadUp.
extern const EventShape kPadButton;
/// "AXIS VALUE": "leftx" or "lefty" and its value from -1 to 1 (in the position's x).
extern const EventShape kPadAxis;
}  // namespace script_shape

/// The largest side of a screen a replay may give, as the command line's --size allows.
inline constexpr int kMaxScreenSide = 8192;
/// The most pixels a screen may have in all (8K; a screenshot of it is about 130 MB in memory).
inline constexpr std::int64_t kMaxScreenPixels = 7680 * 4320;
/// Whether a screen of `w` x `h` pixels is within both limits (1 pixel at least each way).
inline bool screenFits(float w, float h) {
    return w >= 1.0f && h >= 1.0f && w <= kMaxScreenSide && h <= kMaxScreenSide &&
           static_cast<double>(w) * static_cast<double>(h) <= static_cast<double>(kMaxScreenPixels);
}

/// Which text formats write an event this way (a bit each).
enum EventFormats : std::uint8_t { kInScripts = 1, kInReplays = 2, kInBoth = 3 };

/// One kind of event line.
struct EventLine {
    std::string_view word;  ///< the event's word on the line ("touch-down", "down")
    InputEvent::Kind kind;  ///< what the line queues
    const EventShape* shape;  ///< the values after the word
    std::uint8_t formats;  ///< `EventFormats`: where the word is read
    std::string_view name = {};  ///< the name a line implies without saying it ("back": "Cancel")
    /// The line first takes the first finger away, as the window does when the game leaves
    /// the screen ("background"): two events from one line.
    bool cancelsTouch = false;
};

/// The row of `format` (kInScripts or kInReplays) for `word`; nullptr for a word it does not read.
const EventLine* findEventLine(EventFormats format, std::string_view word);
/// The row replays write `kind` with; every kind has one.
const EventLine& replayLineOf(InputEvent::Kind kind);
/// Reads the values after `line`'s word into `event` (its kind and implied name included);
/// "" when they fit, otherwise what is wrong.
std::string readEventValues(const EventLine& line, std::span<const std::string_view> values, EventRecord& event);

}  // namespace engine
