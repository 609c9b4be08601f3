#pragma once
/// The text toolkit every reader and writer of the game's own files shares: lines with their
/// numbers for "file:line" messages, words, strict numbers, the text of an errno, and files
/// read whole and written whole or atomically.
///
/// The readers of outside text (the preference store, input scripts, replays, the command
/// line) go through these, so that "a number" means the same thing in all of them.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <sys/types.h>

#include "engine/CharConv.h"

namespace engine {

// ---- Lines ----------------------------------------------------------------------------------

/// Walks a text line by line, counting lines, so that a reader can say where it stopped.
/// A line is everything up to a '\n' (not included) or to the end of the text; a text that
/// ends with '\n' has no empty line after it, and an empty text has no line at all.
/// @warning The lines are views into the text given to the constructor: it must outlive them.
class LineReader {
public:
    /// Reads `text`; `source` names it in messages (a path, or "fuzz").
    LineReader(std::string_view text, std::string_view source) : text_(text), source_(source) {}

    /// The next line into `line`, without its '\n'; false at the end of the text.
    bool next(std::string_view& line);
    /// The number of the line `next` gave last, counted from 1; 0 before the first.
    int lineNumber() const { return line_; }
    /// Whether the line `next` gave last ended with '\n' (the last line of a cut text does not).
    bool lineComplete() const { return complete_; }
    /// The offset in the text of the first byte not read yet.
    std::size_t offset() const { return pos_; }
    /// The bytes not read yet.
    std::string_view rest() const { return text_.substr(pos_); }
    /// Steps over the next `bytes` bytes (fewer at the end), counting the lines they end.
    void skip(std::size_t bytes);
    /// Makes the text end here (at `offset`): what follows is never read.
    /// @warning `offset` below the current position is taken as the current position.
    void endAt(std::size_t offset);
    /// Sets the number of the current line, for a reader that reports a whole-file fault as
    /// line 0 and then goes on.
    void setLineNumber(int line) { line_ = line; }

    /// "<source>:<line>: <what>", or "<source>: <what>" before the first line.
    std::string error(std::string_view what) const;
    /// The name of the text, as given.
    std::string_view source() const { return source_; }

private:
    std::string_view text_;
    std::string_view source_;
    std::size_t pos_ = 0;
    int line_ = 0;
    bool complete_ = false;
};

// ---- Words ----------------------------------------------------------------------------------

/// Blanks between the words of an input script: spaces, tabs and a carriage return (a file
/// written on Windows).
inline constexpr std::string_view kBlanks = " \t\r";

/// The words of `line`: runs of bytes none of which is in `separators`. Views into `line`.
std::vector<std::string_view> words(std::string_view line, std::string_view separators = kBlanks);

// ---- Strict numbers -------------------------------------------------------------------------

/// The whole of `text` as an integer in `base`: no blank, no '+', nothing after the digits, no
/// "0x"; a '-' only for a signed type. Nothing when the text is anything else or the number
/// does not fit the type.
template <class Int>
requires std::is_integral_v<Int> std::optional<Int> readWhole(std::string_view text, int base = 10) {
    Int value{};
    const auto [end, error] = fromChars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// The whole of `text` as a finite real ("1.5", "-2e3", "7"; no exponent with
/// `std::chars_format::fixed`): no blank, no '+', nothing after it. Nothing for anything else,
/// for "inf" and "nan", and for a number beyond the type's range.
/// @warning A finite double can still be too large for a float: read as the type kept.
template <class Real>
requires std::is_floating_point_v<Real> std::optional<Real> readReal(
    std::string_view text, std::chars_format format = std::chars_format::general) {
    Real value{};
    const auto [end, error] = fromChars(text.data(), text.data() + text.size(), value, format);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

/// The shortest text that reads back to `value` exactly (the form replays and the store write).
template <class Number>
requires std::is_arithmetic_v<Number> std::string numberText(Number value) {
    char buffer[32];
    const auto written = toChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

// ---- Errors ---------------------------------------------------------------------------------

/// The system's text for an errno value ("No such file or directory").
std::string errnoText(int error);

// ---- Files ----------------------------------------------------------------------------------

/// What `readFileBytes` found.
struct FileBytes {
    /// Why nothing was read; None when `bytes` holds the whole file.
    enum class Fault {
        None,
        CannotRead,  ///< opening or reading failed with `error` (ENOENT: there is no file)
        NotRegular,  ///< a folder, a FIFO, a device...: never read
        TooLarge,  ///< over the limit, or it grew past it while it was read
    };
    Fault fault = Fault::None;
    int error = 0;  ///< the errno, for CannotRead
    std::string bytes;  ///< the file's bytes, when there is no fault
};

/// The bytes of the regular file at `path`, at most `maxBytes` of them, read without ever
/// blocking (a FIFO put in the file's place is not waited on).
/// @warning `maxBytes` must leave room for one more byte: below SIZE_MAX.
FileBytes readFileBytes(const std::string& path, std::size_t maxBytes);

/// The bytes of the regular file at `path`, at most `maxBytes` of them, as `readFileBytes`
/// reads them. Otherwise nothing, with `error` set to "<path>: <why>": "cannot be read (<errno
/// text>)", "not a regular file; <notRegular>", or "larger than the N MiB <holder> may hold".
std::optional<std::string> readFileWhole(const std::string& path, std::size_t maxBytes, std::string_view notRegular,
                                         std::string_view holder, std::string& error);

/// How `writeFile` treats a file already at its path.
enum class ExistingFile {
    Refuse,  ///< the write fails with EEXIST: a new name is wanted
    Replace,  ///< its bytes are replaced (a link there is followed)
};

/// Writes `bytes` to the file at `path` in place (not atomically: a crash can leave part of
/// them). A path that is not a regular file (a folder, a FIFO, a device) is never written; a
/// new file gets the permissions `mode` (less the umask), and one made by a write that failed
/// is removed again. False with `why` set to the errno text, or "not a regular file", when it
/// could not.
bool writeFile(const std::string& path, std::string_view bytes, ExistingFile existing, std::string& why,
               mode_t mode = 0644);

/// Where `writeFileAtomic` stopped; `step` is nullptr when every step succeeded.
struct AtomicWriteFailure {
    /// "creating the temporary file", "keeping the permissions", "writing", "syncing",
    /// "closing", "replacing the old file" or "syncing the folder".
    const char* step = nullptr;
    /// The errno of the step that failed.
    int error = 0;
    /// Whether the write failed.
    explicit operator bool() const { return step != nullptr; }
};

/// Writes `bytes` to `path` so that a crash at any moment leaves either the old file or the
/// new one, never a torn one: a temporary file beside it (created exclusively, never through a
/// link, under a name nobody can guess, with permissions `mode`), fsync, rename over `path`,
/// fsync of the folder. The folder must exist. On a failure before the rename the temporary
/// file is removed and `path` is as it was.
/// @warning A failure to sync the folder ("syncing the folder") comes after the rename: the
/// new bytes are in place, only their survival of a power cut is in doubt. A file system that
/// cannot sync a folder at all (EINVAL) is not a failure.
/// @warning `path` itself is replaced: a link there is replaced by the file, not followed.
/// With `keepOwner`, a file already at `path` hands its owner, group and permissions to the new
/// one (the owner only where this process may give it away, as root may); `mode` is then for
/// a new file alone.
AtomicWriteFailure writeFileAtomic(const std::string& path, std::string_view bytes, mode_t mode = 0600,
                                   bool keepOwner = false);

/// A fresh name for a temporary file beside `file`: "<file>.tmp-<pid>-<16 hex digits from the
/// system's random source>", so nobody can plant a file under it first.
std::string temporaryNameBeside(const std::string& file);

/// The process that wrote `name` when it is an unfinished temporary file of `writeFileAtomic`
/// for the file named `file` (both names without their folder); 0 when it is not one. A
/// temporary whose writer no longer runs was left by a killed process and may be removed.
pid_t atomicWriteOwner(std::string_view name, std::string_view file);

/// Removes the unfinished temporary files of `file` (a path) that killed processes left
/// beside it: only regular files of this user whose writer no longer runs. Returns how many.
int removeAbandonedTemporaries(const std::string& file);

}  // namespace engine
