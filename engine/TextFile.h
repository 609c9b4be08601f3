#pragma once
/// Reading a whole file the player names on the command line, safely: never a device or a FIFO
/// (nothing blocks), never more than a limit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The bytes of the regular file at `path`, at most `maxBytes` of them. Otherwise nothing, with
/// `error` set to "<path>: <why>": unreadable, "not a regular file; <notRegular>", or "larger
/// than the N MiB <holder> may hold" (also for a file that grows while it is read).
std::optional<std::string> readFileWhole(const std::string& path, std::size_t maxBytes, std::string_view notRegular,
                                         std::string_view holder, std::string& error);

}  // namespace engine
