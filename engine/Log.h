#pragma once
/// Diagnostic lines: to stderr (unless quiet) and to the trace.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Trace;

/// The engine's diagnostic log. Every line goes to the trace as a `log` event; stderr gets
/// it too unless the log is quiet (headless runs without `-v`). Lines may come from another
/// thread (the advertising service's handlers); they are written one at a time.
class Log {
public:
    /// Writes one line (no newline needed): listener, trace, then stderr unless quiet.
    void write(std::string_view msg);
    /// Keeps lines off stderr (they still reach the trace and the listener).
    void setQuiet(bool quiet) { quiet_ = quiet; }
    /// The trace that gets every line as a `log` event; nullptr for none.
    void setTrace(Trace* trace) { trace_ = trace; }
    /// Tests and tools can watch every line; the listener gets it before stderr does.
    void setListener(std::function<void(std::string_view)> fn) { listener_ = std::move(fn); }

private:
    std::mutex mutex_;
    bool quiet_ = false;
    Trace* trace_ = nullptr;
    std::function<void(std::string_view)> listener_;
};

}  // namespace engine
