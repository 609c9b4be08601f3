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
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/TextKit.h"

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
/// A store is read whole, however large: the game never refuses the player's own file.
constexpr std::size_t kNoSizeLimit = std::numeric_limits<std::size_t>::max() / 2;

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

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
    return std::visit([](auto v) { return numberText(v); }, value);
}

enum class LineKind { Entry, Header, End, Bad };

struct ParsedLine {
    LineKind kind = LineKind::Bad;
    std::string key;
    Prefs::Value value;
    std::uint32_t checksum = 0;
    const char* problem = "unreadable line";
};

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
        parsed.checksum = *readWhole<std::uint32_t>(rest, 16);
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
        const auto number = readWhole<std::int32_t>(rest);
        if (!number) {
            parsed.problem = "unreadable integer";
            return parsed;
        }
        parsed.value = *number;
    } else {
        const auto number = readReal<float>(rest);
        if (!number) {
            parsed.problem = "real value that is not a finite number";
            return parsed;
        }
        parsed.value = *number;
    }
    parsed.kind = LineKind::Entry;
    return parsed;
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

/// Holds the store's folder against other games saving into it, from construction to the end
/// of its scope (an advisory lock; where there is none, the save goes on without it).
class FolderTurn {
public:
    explicit FolderTurn(const std::string& folder) {
#ifndef __EMSCRIPTEN__
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
#else
        (void)folder;
#endif
    }
    ~FolderTurn() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    FolderTurn(const FolderTurn&) = delete;
    FolderTurn& operator=(const FolderTurn&) = delete;

private:
    int fd_ = -1;
};

/// Why the file at `path` cannot be read for a reason that says nothing of its bytes ("cannot
/// be read (Permission denied)"), or "" when it can, or when there is none yet.
std::string unreadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return fmt::format("cannot be read ({})", errnoText(errno));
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

namespace {
constexpr std::size_t kSpareEntries = 32;  // more than the game's keys
constexpr std::size_t kSpareKeyLength = 32;  // longer than any of them
}  // namespace

Prefs::Prefs(std::string path, LogFn log, TraceFn trace)
    : path_(std::move(path)), log_(std::move(log)), trace_(std::move(trace)) {
    spare_.reserve(kSpareEntries);
    std::map<std::string, Value, std::less<>> made;
    for (std::size_t i = 0; i < kSpareEntries; ++i) {
        std::string key;
        key.reserve(kSpareKeyLength);
        key = std::to_string(i);
        made.emplace(std::move(key), 0);
    }
    while (!made.empty()) spare_.push_back(made.extract(made.begin()));
    load();
}

void Prefs::keepSpare(std::map<std::string, Value, std::less<>>::node_type node) {
    if (spare_.size() < spare_.capacity()) spare_.push_back(std::move(node));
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
    // "saves/" names a folder, which a save would make and then fail to replace.
    if (path.back() == '/') {
        why = "ends with / (it names a folder)";
        return false;
    }
    const std::string file = resolveStore(path, why);
    if (!why.empty()) return false;
    why = unreadable(file);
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

    // Something other than a regular file that took the name since it was checked is never read.
    const FileBytes read = readFileBytes(writePath_, kNoSizeLimit);
    const int readError = read.fault == FileBytes::Fault::CannotRead ? read.error : 0;
    if (readError == ENOENT || readError == ENOTDIR) return;  // nothing stored yet; the first flush creates the file

    // Not being allowed to read a file, or a name too long to open, says nothing of its bytes:
    // the file is not moved aside, and nothing is written over it.
    if (read.fault == FileBytes::Fault::NotRegular) refusal_ = "stopped being a regular file while it was opened";
    else if (readError != 0) refusal_ = fmt::format("cannot be read ({})", errnoText(readError));
    if (!refusal_.empty()) {
        unusable_ = refusal_;
        logLine(fmt::format("Preference file {} {}; it is left as it is and nothing will be saved", path_, refusal_),
                LogLevel::Warning);
        return;
    }
    std::string problem;
    if (read.bytes.empty()) problem = "empty file";
    else problem = readEntries(read.bytes);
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
    if (const int removed = removeAbandonedTemporaries(writePath_); removed > 0)
        logLine(fmt::format("Preference file {}: removed {} unfinished save file(s) of ended runs", path_, removed),
                LogLevel::Info);
}

std::string Prefs::readEntries(std::string_view content) {
    std::string problem;
    auto note = [&](std::string text) {
        if (problem.empty()) problem = std::move(text);
    };
    bool sawEnd = false;
    LineReader lines(content, path_);
    std::size_t lineStart = 0;
    std::string_view line;
    while (lines.next(line)) {
        const int lineNumber = lines.lineNumber();
        const bool complete = lines.lineComplete();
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
        lineStart = lines.offset();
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
    if (found != values_.end()) {
        found->second = value;
    } else if (!spare_.empty()) {
        auto node = std::move(spare_.back());
        spare_.pop_back();
        node.key().assign(key);
        node.mapped() = value;
        values_.insert(std::move(node));
    } else {
        values_.emplace(std::string(key), value);
    }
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
    if (found != values_.end()) keepSpare(values_.extract(found));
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
    saveProblem_ = fmt::format("the preference file {} could not be written ({})", path_, errnoText(error));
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
        saveProblem_ = fmt::format("the preference file {} {}", path_, unusable_);
        return false;
    }

    // The folder must be there: a save never makes one (the game's own is made with the path).
    // Games sharing the store take turns in it, so none writes over what another just merged.
    const std::string parent = std::filesystem::path(writePath_).parent_path().string();
    const FolderTurn turn(parent.empty() ? std::string(".") : parent);
    raiseKeptHighest();
    // Owner-only when new, since the file carries the player's progress; a file being replaced
    // keeps its owner and permissions, so whoever could read it still can.
    if (const AtomicWriteFailure failed = writeFileAtomic(writePath_, text(), 0600, true)) {
        if (std::string_view(failed.step) != "syncing the folder") return failWrite(failed.step, failed.error);
        logLine(fmt::format("Preference file {} was written but its folder could not be synced ({})", path_,
                            errnoText(failed.error)),
                failedWrites_++ == 0 ? LogLevel::Warning : LogLevel::Info);
        saveProblem_ =
            fmt::format("the preference file {} may not survive a power cut ({})", path_, errnoText(failed.error));
        return false;
    }
    saveProblem_.clear();
#ifdef __EMSCRIPTEN__
    syncStoreToBrowser();
#endif
    traceOp("flush", {}, {});
    return true;
}

void Prefs::keepHighest(std::string_view key) {
    if (std::find(keepHighest_.begin(), keepHighest_.end(), key) == keepHighest_.end()) keepHighest_.emplace_back(key);
}

void Prefs::raiseKeptHighest() {
    if (keepHighest_.empty()) return;
    const FileBytes read = readFileBytes(writePath_, kNoSizeLimit);
    if (read.fault != FileBytes::Fault::None) return;
    std::string problem;
    const Prefs disk = fromText(read.bytes, problem);
    if (!problem.empty()) return;  // a damaged file holds nothing to keep
    for (const std::string& key : keepHighest_) {
        const auto there = disk.values_.find(key);
        if (there == disk.values_.end()) continue;
        const auto here = values_.find(key);
        if (here != values_.end() && (here->second.index() != there->second.index() || there->second <= here->second))
            continue;
        logLine(fmt::format("Preference {} is {} in the file, saved by another game: it stays",
                            quoted(std::string_view(key)), valueText(there->second)),
                LogLevel::Info);
        store(key, there->second);
    }
}

}  // namespace engine
