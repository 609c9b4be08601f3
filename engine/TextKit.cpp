#include "engine/TextKit.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

namespace engine {

bool LineReader::next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const std::size_t end = text_.find('\n', pos_);
    complete_ = end != std::string_view::npos;
    const std::size_t stop = complete_ ? end : text_.size();
    line = text_.substr(pos_, stop - pos_);
    pos_ = complete_ ? stop + 1 : stop;
    ++line_;
    return true;
}

void LineReader::skip(std::size_t bytes) {
    const std::string_view skipped = text_.substr(pos_, bytes);
    line_ += static_cast<int>(std::count(skipped.begin(), skipped.end(), '\n'));
    pos_ += skipped.size();
}

void LineReader::endAt(std::size_t offset) { text_ = text_.substr(0, std::max(offset, pos_)); }

std::string LineReader::error(std::string_view what) const {
    return line_ > 0 ? fmt::format("{}:{}: {}", source_, line_, what) : fmt::format("{}: {}", source_, what);
}

std::vector<std::string_view> words(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while ((i = line.find_first_not_of(separators, i)) != std::string_view::npos) {
        const std::size_t j = std::min(line.find_first_of(separators, i), line.size());
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

FileBytes readFileBytes(const std::string& path, std::size_t maxBytes) {
    FileBytes out;
    // Non-blocking: a FIFO put in the file's place never holds the game up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        out.fault = FileBytes::Fault::CannotRead;
        out.error = errno;
        return out;
    }
    auto fail = [&](FileBytes::Fault fault, int error = 0) {
        ::close(fd);
        out.fault = fault;
        out.error = error;
        out.bytes.clear();
        return out;
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail(FileBytes::Fault::NotRegular);
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return fail(FileBytes::Fault::TooLarge);
    std::string& text = out.bytes;
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t have = 0;
    for (;;) {
        // One byte of room past the limit tells a file that grew while it was read.
        if (text.size() < have + 1) text.resize(std::min(maxBytes + 1, have + 65536));
        if (have > maxBytes) return fail(FileBytes::Fault::TooLarge);
        const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(FileBytes::Fault::CannotRead, errno);
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(have);
    return out;
}

std::optional<std::string> readFileWhole(const std::string& path, std::size_t maxBytes, std::string_view notRegular,
                                         std::string_view holder, std::string& error) {
    FileBytes read = readFileBytes(path, maxBytes);
    switch (read.fault) {
    case FileBytes::Fault::None: return std::move(read.bytes);
    case FileBytes::Fault::CannotRead:
        error = fmt::format("{}: cannot be read ({})", path, errnoText(read.error));
        break;
    case FileBytes::Fault::NotRegular: error = fmt::format("{}: not a regular file; {}", path, notRegular); break;
    case FileBytes::Fault::TooLarge:
        error = fmt::format("{}: larger than the {} MiB {} may hold", path, maxBytes >> 20, holder);
        break;
    }
    return std::nullopt;
}

namespace {

/// Writes every byte; returns 0, or the errno that stopped it.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

std::string temporaryNameBeside(const std::string& file) {
    std::uint64_t token = 0;
#ifdef __EMSCRIPTEN__
    // A browser's C library draws from the page's crypto source through getentropy only.
    const bool drawn = ::getentropy(&token, sizeof token) == 0;
#else
    const bool drawn = ::getrandom(&token, sizeof token, 0) == static_cast<ssize_t>(sizeof token);
#endif
    if (!drawn) {
        // No random source: the clock and the address space still differ between runs, and
        // O_EXCL keeps a guessed name from doing harm.
        token = static_cast<std::uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull ^
                reinterpret_cast<std::uintptr_t>(&token);
    }
    return fmt::format("{}{}{}-{:016x}", file, kTemporaryMark, ::getpid(), token);
}

bool writeFile(const std::string& path, std::string_view bytes, ExistingFile existing, std::string& why, mode_t mode) {
    const int flags =
        O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (existing == ExistingFile::Refuse ? O_EXCL : O_TRUNC);
    const int fd = ::open(path.c_str(), flags, mode);
    if (fd < 0) {
        why = errnoText(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    // A file this write made exclusively is nobody else's: half of it is removed, not left.
    const auto fail = [&](int error) {
        why = errnoText(error);
        if (existing == ExistingFile::Refuse) ::unlink(path.c_str());
        return false;
    };
    if (const int error = writeAll(fd, bytes); error != 0) {
        ::close(fd);
        return fail(error);
    }
    if (::close(fd) != 0) return fail(errno);
    return true;
}

AtomicWriteFailure writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode, bool keepOwner) {
    struct stat old {};
    const bool replacing = keepOwner && ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Exclusive and never through a link: a name planted in a shared folder cannot redirect
    // the write.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryNameBeside(path);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return {"creating the temporary file", errno};
    auto failAndRemove = [&](const char* step, int error) {
        ::unlink(temporary.c_str());
        return AtomicWriteFailure{step, error};
    };
    if (replacing) {
        // The owner first (a change of owner clears set-id bits), the group alone where the
        // owner cannot be given away, then the permissions.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither is this process's to give away: the new file stays its own.
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            return failAndRemove("keeping the permissions", error);
        }
    }
    if (const int error = writeAll(fd, bytes); error != 0) {
        ::close(fd);
        return failAndRemove("writing", error);
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return failAndRemove("syncing", error);
    }
    if (::close(fd) != 0) return failAndRemove("closing", errno);
    if (::rename(temporary.c_str(), path.c_str()) != 0) return failAndRemove("replacing the old file", errno);

    // The rename itself only lasts through a power cut once the folder is synced too. Some
    // file systems cannot sync a folder at all (EINVAL); the rename is then as safe as it gets.
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int syncError = folderFd < 0 ? errno : (::fsync(folderFd) != 0 && errno != EINVAL ? errno : 0);
    if (folderFd >= 0) ::close(folderFd);
    if (syncError != 0) return {"syncing the folder", syncError};
    return {};
}

pid_t atomicWriteOwner(std::string_view name, std::string_view file) {
    // The form above, or "<file>.tmp-<pid>" of earlier versions.
    if (name.size() <= file.size() + kTemporaryMark.size() || !name.starts_with(file)) return 0;
    name.remove_prefix(file.size());
    if (!name.starts_with(kTemporaryMark)) return 0;
    name.remove_prefix(kTemporaryMark.size());
    const std::size_t dash = name.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view token = name.substr(dash + 1);
        if (token.size() != 16 || !std::all_of(token.begin(), token.end(), isHex)) return 0;
    }
    const std::optional<pid_t> pid = readWhole<pid_t>(name.substr(0, dash));
    return pid && *pid > 0 ? *pid : 0;
}

int removeAbandonedTemporaries(const std::string& file) {
    const std::filesystem::path path(file);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const std::string base = path.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = atomicWriteOwner(entry->d_name, base);
        if (writer == 0 || writer == ::getpid()) continue;
        // A writer that still runs may be about to rename its file; one we may not signal
        // (another user's) is left alone too.
        if (::kill(writer, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid())
            continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace engine
