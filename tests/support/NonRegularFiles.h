#pragma once
// Things that can stand at a path and are not regular files, for the tests of what a store
// or a run does with them.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace special {

/// Each returns false when this machine cannot make one (a device without root).
inline bool device(const std::filesystem::path& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; }
inline bool fifo(const std::filesystem::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }
inline bool socket(const std::filesystem::path& p) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    p.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

}  // namespace special
