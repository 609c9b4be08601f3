/*
 * Sends each log line to a listener, a trace, a size-limited file and stderr, under one mutex.
 * Lines written before the trace is enabled can be held in a fixed buffer, which `releaseHeld`
 * later replays into the trace. The file moves aside to a ".1" name when it is full.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include "engine/TextKit.h"
#include "engine/Trace.h"

namespace engine {

namespace {

// Lets `write` print an ordinary line without building an escaped copy; its test must match the
// one in `printable`.
bool needsEscape(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) return true;
        const std::size_t n = utf8SequenceLength(text.substr(i));
        if (n == 0) return true;
        i += n;
    }
    return false;
}

/// One line as a `log` event; a warning says so.
void traceLine(Trace& trace, LogLevel level, std::string_view msg) {
    if (level == LogLevel::Info) trace.event("log", {{"msg", msg}});
    else trace.event("log", {{"msg", msg}, {"level", "warning"}});
}

}  // namespace

// Escapes control bytes and malformed UTF-8 one byte at a time, so reading resumes at the very
// next byte. A newline becomes the four characters \x0a; a backslash already in the text stays as
// it is.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8SequenceLength(text.substr(i));
        if (n == 0 || c < 0x20 || c == 0x7F) {
            fmt::format_to(std::back_inserter(out), "\\x{:02x}", c);
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

Log::~Log() {
    if (fileFd_ >= 0) ::close(fileFd_);
}

void Log::write(LogLevel level, std::string_view msg) {
    std::lock_guard lock(mutex_);
    if (listener_) listener_(msg);
    if (trace_ && trace_->enabled()) {
        traceLine(*trace_, level, msg);
    } else if (holding_) {
        hold(level, msg);
    }
    if (fileFd_ >= 0) writeFile(level, msg);
    // Quiet silences only stderr, and only for info lines: the listener, trace and file have had
    // theirs by now.
    if (quiet_ && level == LogLevel::Info) return;
    if (needsEscape(msg)) {
        const std::string safe = printable(msg);
        std::fprintf(stderr, "%s\n", safe.c_str());
    } else {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(msg.size()), msg.data());
    }
}

// Held lines are stored back to back: a level byte, two length bytes, the line.
void Log::hold(LogLevel level, std::string_view msg) {
    // The length must fit two bytes, so a longer line is cut at 65535 bytes.
    const std::size_t length = std::min<std::size_t>(msg.size(), 0xFFFF);
    // A line that does not fit is counted and dropped whole; a shorter one after it may still be
    // held.
    if (heldSize_ + 3 + length > held_.size()) {
        ++heldDropped_;
        return;
    }
    held_[heldSize_++] = static_cast<char>(level);
    // Low byte first: a length of 300 is stored as 0x2C, 0x01.
    held_[heldSize_++] = static_cast<char>(length & 0xFF);
    held_[heldSize_++] = static_cast<char>(length >> 8);
    msg.copy(held_.data() + heldSize_, length);
    heldSize_ += length;
}

void Log::releaseHeld() {
    std::lock_guard lock(mutex_);
    if (!holding_) return;
    // Holding ends even when no trace is enabled, and a second call returns above, so the trace
    // must be set and enabled before this call.
    holding_ = false;
    if (!trace_ || !trace_->enabled()) return;
    for (std::size_t at = 0; at + 3 <= heldSize_;) {
        const auto level = static_cast<LogLevel>(held_[at]);
        // Without the unsigned casts, a length byte of 0x80 or more could turn negative and spoil
        // the sum.
        const std::size_t length = static_cast<unsigned char>(held_[at + 1]) |
                                   (static_cast<std::size_t>(static_cast<unsigned char>(held_[at + 2])) << 8);
        const std::string_view msg(held_.data() + at + 3, length);
        at += 3 + length;
        traceLine(*trace_, level, msg);
    }
    if (heldDropped_ > 0) {
        const std::string note = fmt::format("{} earlier log lines did not fit and are missing here", heldDropped_);
        trace_->event("log", {{"msg", note}});
    }
    heldSize_ = 0;
}

bool Log::openFile(const std::string& path, std::size_t maxBytes, std::string& error) {
    std::lock_guard lock(mutex_);
    if (fileFd_ >= 0) ::close(fileFd_);
    filePath_ = path;
    fileMax_ = maxBytes;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path, and O_NONBLOCK keeps a FIFO
    // from stalling the open. The type is then checked on the open descriptor, so it describes the
    // very file that will be written.
    fileFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat st {};
    if (fileFd_ < 0 || ::fstat(fileFd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = fileFd_ < 0 ? errnoText(errno) : "not a regular file";
        if (fileFd_ >= 0) ::close(fileFd_);
        fileFd_ = -1;
        return false;
    }
    fileBytes_ = static_cast<std::size_t>(st.st_size);
    if (fileBytes_ >= fileMax_ && !rotateFile()) {
        error = "it could not be rotated";
        return false;
    }
    return true;
}

// Keeps one older file: the rename replaces an earlier ".1". O_TRUNC makes the zero count true
// even if the rename failed. When the open fails, `fileFd_` is negative and `write` skips the file
// from then on.
bool Log::rotateFile() {
    ::close(fileFd_);
    ::rename(filePath_.c_str(), (filePath_ + ".1").c_str());
    fileFd_ =
        ::open(filePath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    fileBytes_ = 0;
    return fileFd_ >= 0;
}

void Log::writeFile(LogLevel level, std::string_view msg) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> stamp{};
    const std::size_t stampLength = std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H:%M:%S", &utc);
    const std::string line = fmt::format("{} {}{}\n", std::string_view(stamp.data(), stampLength),
                                         level == LogLevel::Warning ? "warning: " : "", printable(msg));
    // With a limit of 1000 and 950 bytes written, a 60-byte line rotates first. An empty file
    // takes even a line over the limit, since rotating would gain no room.
    if (fileBytes_ + line.size() > fileMax_ && fileBytes_ > 0 && !rotateFile()) return;
    const ssize_t put = ::write(fileFd_, line.data(), line.size());
    if (put > 0) fileBytes_ += static_cast<std::size_t>(put);
}

}  // namespace engine
