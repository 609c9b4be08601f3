#include "engine/Prefs.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/CharConv.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a browser page the store's folder lives in memory, mounted over IndexedDB by the page's
// start-up code, which also merges the copies of flushes that come close together.
EM_JS(void, syncStoreToBrowser, (), {
    if (Module.starlanceSyncStore) Module.starlanceSyncStore();
});
#endif

namespace engine {

namespace {

// File layout, one entry per line:
//   starlance-prefs 1
//   int "BGM" 1
//   real "Score" 1250.5
//   end 7c1f02aa
// The end line carries the CRC-32 of every byte before it, so a file cut anywhere,
// even exactly between two lines, is told apart from a complete one.
constexpr std::string_view kHeader = "starlance-prefs 1";
constexpr std::string_view kIntWord = "int";
constexpr std::string_view kRealWord = "real";
constexpr std::string_view kEndWord = "end";

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string errnoText(int error) { return std::error_code(error, std::generic_category()).message(); }

// Keys are written between double quotes; quotes, backslashes and control bytes are
// escaped so that any string, newlines included, survives the trip through the file.
void appendQuoted(std::string& out, std::string_view key) {
    out += '"';
    for (unsigned char c : key) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02x}", c);
            else out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string quoted(std::string_view key) {
    std::string out;
    appendQuoted(out, key);
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Reads a quoted key from the front of `text` and consumes it; false when malformed.
bool takeQuoted(std::string_view& text, std::string& key) {
    if (text.empty() || text.front() != '"') return false;
    key.clear();
    std::size_t i = 1;
    while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
            text.remove_prefix(i);
            return true;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        if (c != '\\') {
            key += c;
            continue;
        }
        if (i >= text.size()) return false;
        char e = text[i++];
        switch (e) {
        case '"': key += '"'; break;
        case '\\': key += '\\'; break;
        case 'n': key += '\n'; break;
        case 't': key += '\t'; break;
        case 'r': key += '\r'; break;
        case 'x': {
            if (i + 2 > text.size()) return false;
            int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
            if (hi < 0 || lo < 0) return false;
            key += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return false;
}

std::string valueText(const Prefs::Value& value) {
    std::array<char, 32> buffer{};
    std::to_chars_result written =
        std::visit([&](auto v) { return toChars(buffer.data(), buffer.data() + buffer.size(), v); }, value);
    return std::string(buffer.data(), written.ptr);
}

enum class LineKind { Entry, Header, End, Bad };

struct ParsedLine {
    LineKind kind = LineKind::Bad;
    std::string key;
    Prefs::Value value;
    std::uint32_t checksum = 0;
    const char* problem = "unreadable line";
};

template <typename Number>
bool parseWhole(std::string_view text, Number& out) {
    if (text.empty()) return false;
    auto [end, error] = fromChars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

ParsedLine parseLine(std::string_view line) {
    ParsedLine parsed;
    if (line == kHeader) {
        parsed.kind = LineKind::Header;
        return parsed;
    }
    std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return parsed;
    std::string_view word = line.substr(0, space);
    std::string_view rest = line.substr(space + 1);
    if (word == kEndWord) {
        if (rest.size() != 8 || !std::all_of(rest.begin(), rest.end(), [](char c) { return hexDigit(c) >= 0; })) {
            parsed.problem = "unreadable end marker";
            return parsed;
        }
        fromChars(rest.data(), rest.data() + rest.size(), parsed.checksum, 16);
        parsed.kind = LineKind::End;
        return parsed;
    }
    if (word != kIntWord && word != kRealWord) {
        parsed.problem = "unknown value type";
        return parsed;
    }
    if (!takeQuoted(rest, parsed.key) || rest.empty() || rest.front() != ' ') {
        parsed.problem = "unreadable key";
        return parsed;
    }
    rest.remove_prefix(1);
    if (word == kIntWord) {
        std::int32_t number = 0;
        if (!parseWhole(rest, number)) {
            parsed.problem = "unreadable integer";
            return parsed;
        }
        parsed.value = number;
    } else {
        float number = 0.0f;
        if (!parseWhole(rest, number) || !std::isfinite(number)) {
            parsed.problem = "real value that is not a finite number";
            return parsed;
        }
        parsed.value = number;
    }
    parsed.kind = LineKind::Entry;
    return parsed;
}

/// Reads the whole file; `error` is 0 on success and ENOENT when there is no file. Something
/// other than a regular file that took the name since it was checked is never read (EINVAL).
std::string readWholeFile(const std::string& path, int& error) {
    std::string content;
    error = 0;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return content;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        error = EINVAL;
        ::close(fd);
        return content;
    }
    std::array<char, 4096> buffer{};
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            break;
        }
        if (got == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(fd);
    return content;
}

/// Writes every byte; returns 0, or the error that stopped it.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        if (put == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

/// What stands at a path that is not a regular file, or "" for a regular file.
const char* notAFile(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

/// Where a store at `path` reads and writes: `path` itself, or the file a link there names
/// (resolved, so the save's rename replaces that file and not the link). "" with `why` set
/// when the path cannot hold a store.
std::string resolveStore(const std::string& path, std::string& why) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0) return path;  // nothing there yet (or an unreachable folder)
    if (!S_ISLNK(link.st_mode)) {
        why = notAFile(link.st_mode);
        return why.empty() ? path : std::string();
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) {
        why = "is a link to nothing";
        return {};
    }
    if (const char* what = notAFile(target.st_mode); *what != '\0') {
        why = std::string("is a link to something that ") + what;
        return {};
    }
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        why = "is a link that cannot be followed";
        return {};
    }
    std::string resolved = real;
    std::free(real);
    return resolved;
}

constexpr std::string_view kTemporaryMark = ".tmp-";

/// "<file>.tmp-<pid>-<16 hex digits from the system's random source>".
std::string temporaryName(const std::string& file) {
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

/// The writer's process id when `name` is a temporary file of the store file `base` (the
/// form above, or "<base>.tmp-<pid>" of earlier versions); 0 when it is not one.
pid_t temporaryWriter(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() + kTemporaryMark.size() || !name.starts_with(base)) return 0;
    name.remove_prefix(base.size());
    if (!name.starts_with(kTemporaryMark)) return 0;
    name.remove_prefix(kTemporaryMark.size());
    const std::size_t dash = name.find('-');
    std::string_view pidText = name.substr(0, dash);
    if (dash != std::string_view::npos) {
        std::string_view token = name.substr(dash + 1);
        if (token.size() != 16 || !std::all_of(token.begin(), token.end(), [](char c) { return hexDigit(c) >= 0; }))
            return 0;
    }
    pid_t pid = 0;
    if (pidText.empty() || pidText.front() == '-' || !parseWhole(pidText, pid) || pid <= 0) return 0;
    return pid;
}

/// Moves `path` to a fresh "<path>.damaged-YYYYMMDD-HHMMSS[-N]" name, never replacing an
/// earlier one. Returns the new name, or "" (with `error` set) when it could not be moved.
std::string moveAside(const std::string& path, int& error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> stamp{};
    std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &utc);
    std::string base = path + ".damaged-" + stamp.data();
    for (int counter = 1; counter < 1000; ++counter) {
        std::string candidate = counter == 1 ? base : fmt::format("{}-{}", base, counter);
        // A hard link fails when the name is taken, so an earlier aside file is never replaced.
        if (::link(path.c_str(), candidate.c_str()) == 0) {
            ::unlink(path.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        // No hard links here (a directory, or a file system without them): check, then rename.
        struct stat existing {};
        if (::lstat(candidate.c_str(), &existing) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) return candidate;
        error = errno;
        return {};
    }
    error = EEXIST;
    return {};
}

}  // namespace

Prefs::Prefs(std::string path, LogFn log, TraceFn trace)
    : path_(std::move(path)), log_(std::move(log)), trace_(std::move(trace)) {
    load();
}

std::string Prefs::defaultPath() {
    char* folder = SDL_GetPrefPath("Starlance", "Starlance");
    if (folder == nullptr) return {};
    std::string path = std::string(folder) + "prefs.txt";
    SDL_free(folder);
    return path;
}

bool Prefs::checkPath(const std::string& path, std::string& why) {
    why.clear();
    if (path.empty()) return true;
    resolveStore(path, why);
    return why.empty();
}

Prefs Prefs::fromText(std::string_view text, std::string& problem) {
    Prefs prefs("");
    problem = prefs.readEntries(text);
    return prefs;
}

std::string Prefs::assign(std::string_view text) {
    values_.clear();
    return readEntries(text);
}

void Prefs::logLine(const std::string& line, LogLevel level) const {
    if (log_) log_(line, level);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void Prefs::traceOp(std::string_view op, std::string_view key, std::string_view value) const {
    if (trace_) trace_(op, key, value);
}

void Prefs::load() {
    if (path_.empty()) return;
    std::string why;
    writePath_ = resolveStore(path_, why);
    if (!why.empty()) {
        unusable_ = why;
        logLine(fmt::format("Preference file {} {}; it is left alone and nothing will be saved", path_, why),
                LogLevel::Warning);
        return;
    }
    removeStaleTemporaries();

    int readError = 0;
    std::string content = readWholeFile(writePath_, readError);
    if (readError == ENOENT || readError == ENOTDIR) return;  // nothing stored yet; the first flush creates the file

    std::string problem;
    if (readError == EINVAL) problem = "it stopped being a regular file while it was opened";
    else if (readError != 0) problem = "cannot be read: " + errnoText(readError);
    else if (content.empty()) problem = "empty file";
    else problem = readEntries(content);
    if (problem.empty()) return;

    // The name is moved, never what a link there points at: a followed link goes aside itself.
    int moveError = 0;
    quarantined_ = moveAside(path_, moveError);
    if (!quarantined_.empty()) writePath_ = path_;
    std::string where =
        quarantined_.empty() ? "it could not be moved aside: " + errnoText(moveError) : "kept as " + quarantined_;
    logLine(fmt::format("Preference file {} is damaged ({}); {}; starting from {} readable keys", path_, problem, where,
                        values_.size()),
            LogLevel::Warning);
}

void Prefs::removeStaleTemporaries() const {
    const std::filesystem::path file(writePath_);
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string base = file.filename().string();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = temporaryWriter(entry->d_name, base);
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
    if (removed > 0)
        logLine(fmt::format("Preference file {}: removed {} unfinished save file(s) of ended runs", path_, removed),
                LogLevel::Info);
}

std::string Prefs::readEntries(std::string_view content) {
    std::string problem;
    auto note = [&](std::string text) {
        if (problem.empty()) problem = std::move(text);
    };
    bool sawEnd = false;
    int lineNumber = 0;
    std::size_t lineStart = 0;
    while (lineStart < content.size()) {
        ++lineNumber;
        std::size_t newline = content.find('\n', lineStart);
        bool complete = newline != std::string_view::npos;
        std::string_view line = content.substr(lineStart, complete ? newline - lineStart : std::string_view::npos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        ParsedLine parsed = parseLine(line);

        if (lineNumber == 1 && parsed.kind != LineKind::Header) note("unreadable header");
        if (!complete) note(fmt::format("line {} is cut short", lineNumber));
        else if (sawEnd) note(fmt::format("line {} follows the end marker", lineNumber));
        switch (parsed.kind) {
        case LineKind::Header:
            if (lineNumber != 1) note(fmt::format("line {} repeats the header", lineNumber));
            break;
        case LineKind::End:
            if (!sawEnd && complete && parsed.checksum != crc32(content.substr(0, lineStart)))
                note("checksum does not match");
            sawEnd = true;
            break;
        case LineKind::Entry:
            // A cut-off last line can still read as a number ("12" of "125"): never trust it.
            if (!complete) break;
            if (!values_.emplace(std::move(parsed.key), parsed.value).second)
                note(fmt::format("line {} repeats a key", lineNumber));
            break;
        case LineKind::Bad: note(fmt::format("line {}: {}", lineNumber, parsed.problem)); break;
        }
        lineStart = complete ? newline + 1 : content.size();
    }
    if (!sawEnd) note("no end marker, the file is cut short");
    return problem;
}

bool Prefs::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::int32_t Prefs::getInt(std::string_view key, std::int32_t fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const std::int32_t* value = std::get_if<std::int32_t>(&found->second);
    return value != nullptr ? *value : fallback;
}

float Prefs::getFloat(std::string_view key, float fallback) const {
    auto found = values_.find(key);
    if (found == values_.end()) return fallback;
    const float* value = std::get_if<float>(&found->second);
    return value != nullptr ? *value : fallback;
}

void Prefs::store(std::string_view key, Value value) {
    auto found = values_.find(key);
    if (found == values_.end()) values_.emplace(std::string(key), value);
    else found->second = value;
    traceOp("set", key, valueText(value));
}

void Prefs::setInt(std::string_view key, std::int32_t value) { store(key, value); }

void Prefs::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        logLine(fmt::format("Preference {} not set: {} is not a finite number", quoted(key), value), LogLevel::Info);
        return;
    }
    store(key, value);
}

void Prefs::deleteKey(std::string_view key) {
    auto found = values_.find(key);
    if (found != values_.end()) values_.erase(found);
    traceOp("delete", key, {});
}

void Prefs::deleteAll() {
    values_.clear();
    traceOp("deleteAll", {}, {});
}

std::string Prefs::text() const {
    std::string text;
    text += kHeader;
    text += '\n';
    for (const auto& [key, value] : values_) {
        text += std::holds_alternative<std::int32_t>(value) ? kIntWord : kRealWord;
        text += ' ';
        appendQuoted(text, key);
        text += ' ';
        text += valueText(value);
        text += '\n';
    }
    text += fmt::format("{} {:08x}\n", kEndWord, crc32(text));
    return text;
}

bool Prefs::failWrite(std::string_view step, int error) {
    // Say what the disk holds now, not what it held before the damaged file went aside.
    struct stat st {};
    std::string state;
    if (::stat(writePath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) state = "the file on disk is unchanged";
    else if (!quarantined_.empty())
        state = fmt::format("nothing is saved (the damaged file was kept as {}); progress lasts until the game closes",
                            quarantined_);
    else state = "nothing is saved; progress lasts until the game closes";
    // The terminal hears of it once; every later failure still reaches the trace.
    logLine(fmt::format("Preference file {} could not be written ({}: {}); {}", path_, step, errnoText(error), state),
            failedWrites_++ == 0 ? LogLevel::Warning : LogLevel::Info);
    return false;
}

void Prefs::beginScratch() {
    if (!scratch_) scratch_ = std::make_unique<std::map<std::string, Value, std::less<>>>(values_);
}

void Prefs::endScratch() {
    if (!scratch_) return;
    values_ = std::move(*scratch_);
    scratch_.reset();
}

bool Prefs::flush() {
    if (path_.empty() || scratch_) {
        traceOp("flush", {}, {});
        return true;
    }
    if (!unusable_.empty()) {
        logLine(fmt::format("Preference file {} could not be written (it {}); nothing is saved", path_, unusable_),
                failedWrites_++ == 0 ? LogLevel::Warning : LogLevel::Info);
        return false;
    }

    std::filesystem::path folder = std::filesystem::path(writePath_).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code folderError;
    std::filesystem::create_directories(folder, folderError);
    if (folderError) return failWrite("creating the folder", folderError.value());

    // Exclusive and never through a link: a name planted in a shared folder cannot redirect
    // the save. Owner-only, since the file carries the player's progress.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = temporaryName(writePath_);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failWrite("creating the temporary file", errno);
    auto failAndRemove = [&](std::string_view step, int error) {
        ::unlink(temporary.c_str());
        return failWrite(step, error);
    };
    if (int error = writeAll(fd, text()); error != 0) {
        ::close(fd);
        return failAndRemove("writing", error);
    }
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return failAndRemove("syncing", error);
    }
    if (::close(fd) != 0) return failAndRemove("closing", errno);
    if (::rename(temporary.c_str(), writePath_.c_str()) != 0) return failAndRemove("replacing the old file", errno);

    // The rename itself only lasts through a power cut once the folder is synced too. Some
    // file systems cannot sync a folder at all (EINVAL); the rename is then as safe as it gets.
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int syncError = folderFd < 0 ? errno : (::fsync(folderFd) != 0 && errno != EINVAL ? errno : 0);
    if (folderFd >= 0) ::close(folderFd);
    if (syncError != 0) {
        logLine(fmt::format("Preference file {} was written but its folder could not be synced ({})", path_,
                            errnoText(syncError)),
                failedWrites_++ == 0 ? LogLevel::Warning : LogLevel::Info);
        return false;
    }
#ifdef __EMSCRIPTEN__
    syncStoreToBrowser();
#endif
    traceOp("flush", {}, {});
    return true;
}

}  // namespace engine
