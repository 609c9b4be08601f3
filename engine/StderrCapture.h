#pragma once
/// What a library prints on the terminal instead of returning it (libpng's errors and warnings
/// about a damaged image), caught so that it goes into the game's log with the rest.

#include <functional>
#include <string>

namespace engine {

/// Runs `work` with the process's standard error going into a buffer, and returns what was
/// written to it there (at most 64 KiB). Where that cannot be arranged (a browser page, no
/// file descriptor left), `work` runs as it is and "" comes back.
/// @warning Whatever another thread prints on standard error meanwhile is caught too: give it
/// to the log rather than dropping it.
std::string captureStderr(const std::function<void()>& work);

}  // namespace engine
