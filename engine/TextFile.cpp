/*
 * Reads a whole file into memory under a size limit, using one descriptor throughout, so the file
 * that passed the checks is the one read. The size reported at the start gives an early refusal
 * and the first buffer, but the loop counts what really arrives. Failures after the open go
 * through `fail`, which closes the descriptor.
 */
#include "engine/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

std::optional<std::string> readFileWhole(const std::string& path, std::size_t maxBytes, std::string_view notRegular,
                                         std::string_view holder, std::string& error) {
    auto errnoText = [](int e) { return std::error_code(e, std::generic_category()).message(); };
    // Non-blocking: a FIFO put in the file's place never holds the game up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = fmt::format("{}: cannot be read ({})", path, errnoText(errno));
        return std::nullopt;
    }
    auto fail = [&](std::string what) {
        ::close(fd);
        error = fmt::format("{}: {}", path, what);
        return std::nullopt;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(fmt::format("not a regular file; {}", notRegular));
    const std::string tooLarge = fmt::format("larger than the {} MiB {} may hold", maxBytes >> 20, holder);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(tooLarge);
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t have = 0;
    for (;;) {
        // One byte of room past the limit tells a file that grew while it was read.
        if (text.size() < have + 1) text.resize(std::min(maxBytes + 1, have + 65536));
        // Must come before the read: with `have` at maxBytes + 1 the buffer is full, and a read of
        // zero bytes would return 0 and pass for the end of the file.
        if (have > maxBytes) return fail(tooLarge);
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        // The text of `errno` is made before `fail` closes the descriptor, since closing may
        // change it.
        if (got < 0) return fail(fmt::format("cannot be read ({})", errnoText(errno)));
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // Drops the spare room: a 10-byte file under a large limit ends with a 65546-byte buffer and
    // `have` at 10.
    text.resize(have);
    return text;
}

}  // namespace engine
