#pragma once
/// Scripted input for headless runs: a timeline of touches, keys, gamepad buttons and sticks,
/// back presses, the app leaving the screen and coming back, control presses, advertisement
/// outcomes and quit.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/EventLines.h"

namespace engine {

/// One line of an input script.
struct ScriptEvent {
    double time = 0.0;  ///< unscaled seconds since the start of the run
    /// The run is told to quit; otherwise `event` reaches the input.
    bool quit = false;
    /// What the line queues: touches on the first finger (id 0), in screen pixels; "Cancel"
    /// for back; "Background" (after the first finger is cancelled) and "Foreground"; the
    /// operation's name for press; earn, close or fail for ad; SDL's name of a key or pad
    /// button; a pad axis and its value (in the position's x).
    EventRecord event;
    int line = 0;  ///< the line of the script, from 1
};

/// A parsed script, ordered by time (lines with equal times keep their order).
struct InputScript {
    /// The events in time order.
    std::vector<ScriptEvent> events;

    /// Parses the text of a script. On a malformed line returns nothing and sets `error` to
    /// "<source>:<line>: <what is wrong>".
    static std::optional<InputScript> parse(std::string_view text, std::string_view source, std::string& error);
    /// Reads and parses the file at `path`; an unreadable file, something other than a
    /// regular file (a device, a FIFO: never read) or a file over `kMaxBytes` is an error
    /// like a bad line.
    /// @warning `error` can hold the script's own bytes: escape it before printing.
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    /// The largest script `load` reads: an hour of dense play is far below it.
    static constexpr std::size_t kMaxBytes = 16u << 20;
};

}  // namespace engine
