#pragma once
/// What a library prints on the terminal instead of returning it (libpng's errors and warnings
/// about a damaged image), caught so that it goes into the game's log with the rest.

#include <functional>
#include <string>

namespace engine {

/// Standard error going into a buffer from construction until `finish` (or destruction).
/// Where that cannot be arranged (a browser page, no file descriptor left) nothing is caught
/// and `catching()` is false.
/// @warning The redirection is the whole process's: whatever any thread prints meanwhile is
/// caught too. Give what is not yours back to the terminal (`passOn`) rather than dropping it.
class StderrCatch {
public:
    StderrCatch();
    ~StderrCatch();
    StderrCatch(const StderrCatch&) = delete;
    StderrCatch& operator=(const StderrCatch&) = delete;

    /// Whether standard error is (or was, until `finish`) going into the buffer.
    bool catching() const { return caught_ >= 0 || finished_; }
    /// Gives standard error back and returns what was written to it meanwhile (at most
    /// 64 KiB); "" when nothing was caught. Later calls return "".
    std::string finish();

private:
    int caught_ = -1;  ///< the buffer
    [[maybe_unused]] int saved_ = -1;  ///< the terminal's standard error, to put back (none in a browser)
    bool finished_ = false;
};

/// Runs `work` with the process's standard error going into a buffer, and returns what was
/// written to it there (at most 64 KiB). Where that cannot be arranged, `work` runs as it is
/// and "" comes back.
/// @warning Whatever another thread prints on standard error meanwhile is caught too: give it
/// to the log rather than dropping it.
std::string captureStderr(const std::function<void()>& work);

/// Writes `text` to standard error as it is (what a catch took that was not its own).
void passOn(const std::string& text);

}  // namespace engine
