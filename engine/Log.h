#pragma once
/// Diagnostic lines: to the trace, the terminal (warnings always, the rest on request) and,
/// for the window build, a bounded log file.

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class Trace;

/// How much a line matters to the person at the terminal.
enum class LogLevel : unsigned char {
    Info,  ///< the game's own chatter: only in the trace, the log file, and with -v
    Warning,  ///< something the player should hear of (a save that failed)
};

/// The engine's diagnostic log. Every line goes to the listener, to the trace as a `log`
/// event and to the log file when one is open. The terminal gets warnings always, and plain
/// lines unless the log is quiet. Lines may come from another thread (the advertising
/// service's handlers); they are written one at a time.
///
/// Lines written before the trace opens (a damaged store found while the world is built) are
/// held in a fixed buffer and written into the trace by `releaseHeld`.
class Log {
public:
    Log() = default;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;
    ~Log();

    /// Writes one plain line (no newline needed).
    void write(std::string_view msg) { write(LogLevel::Info, msg); }
    /// Writes one warning: it reaches the terminal even when the log is quiet.
    void warn(std::string_view msg) { write(LogLevel::Warning, msg); }
    /// Writes one line at `level`.
    void write(LogLevel level, std::string_view msg);

    /// Keeps plain lines off the terminal (warnings, the trace, the file and the listener
    /// still get them).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    /// The trace that gets every line as a `log` event; nullptr for none.
    void setTrace(Trace* trace) { trace_ = trace; }
    /// Tests and tools can watch every line; the listener gets it before the terminal does.
    void setListener(std::function<void(std::string_view)> fn) { listener_ = std::move(fn); }

    /// Writes the lines held since construction into the trace (when it is open) and stops
    /// holding. Lines that did not fit the buffer are counted in one line of their own.
    void releaseHeld();

    /// Also appends every line to `path` (created owner-only, never through a link). When
    /// the file would grow past `maxBytes` it is renamed to "<path>.1" (replacing the older
    /// one) and started afresh, so the log never takes more than twice `maxBytes`. False
    /// with `error` set when the file cannot be opened.
    bool openFile(const std::string& path, std::size_t maxBytes, std::string& error);

    /// Room for early lines; a few damaged-file reports fit many times over.
    static constexpr std::size_t kHeldBytes = 4096;

private:
    void hold(LogLevel level, std::string_view msg);
    void writeFile(LogLevel level, std::string_view msg);
    bool rotateFile();

    std::mutex mutex_;
    bool quiet_ = false;
    Trace* trace_ = nullptr;
    std::function<void(std::string_view)> listener_;

    bool holding_ = true;
    std::array<char, kHeldBytes> held_{};
    std::size_t heldSize_ = 0;
    int heldDropped_ = 0;

    int fileFd_ = -1;
    std::string filePath_;
    std::size_t fileBytes_ = 0;
    std::size_t fileMax_ = 0;
};

/// `text` made safe for a terminal: control bytes and bytes that are not UTF-8 become
/// "\xNN"; everything else stays as it is.
std::string printable(std::string_view text);

}  // namespace engine
