#pragma once
/// The files a run writes because the player named them (a trace, a screenshot, a replay):
/// their paths checked before the run starts, their bytes written so that the path holds
/// either what was there before or the whole new file, never a part of it.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace engine {

/// Why `path` cannot take an output file, or "" when it can: nothing there yet or a regular
/// file, in a folder that exists. A FIFO (the run would wait on it for ever), a device, a
/// folder and a symbolic link (the file would land wherever it points) are refused.
/// Opens and creates nothing.
std::string outputPathProblem(const std::string& path);

/// Whether `a` and `b` name the same file: the same file on disk when both exist (hard links
/// and links followed), else the same name in the same folder once links are resolved.
bool samePlace(const std::string& a, const std::string& b);

/// A file the run reads or writes, named by what the player gave it.
struct NamedPath {
    std::string option;  ///< "--trace", "--prefs", ...
    std::string what;  ///< "the trace", "the preference file", ...
    std::string path;  ///< "" when the run has none
};

/// The first output among `outputs` that is refused: its path fails `outputPathProblem`, or it
/// names the same file as another output or as one of `others` (the files the run reads or
/// keeps: the store, the input script, the replay, the log). "" when every output is fine.
std::string outputsProblem(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& others);

/// A file written through a temporary file beside it, created exclusively and never through a
/// link, which `commit` syncs and renames over the path. Until then the path keeps what it
/// held; a file never committed (a failed write, a run that stopped) is removed.
/// @warning Not copyable; one writer at a time.
class AtomicFile {
public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    /// Removes the temporary file when it was never committed.
    ~AtomicFile();

    /// Creates the temporary file for `path` with permissions `mode` (less the umask). False
    /// with `why` set when `path` fails `outputPathProblem` or the file cannot be made (the
    /// folder may not be written).
    bool open(const std::string& path, mode_t mode, std::string& why);
    /// Whether `open` succeeded and neither `commit` nor `abandon` has run since.
    bool isOpen() const { return file_ != nullptr; }
    /// Appends `bytes` (buffered). A failure is kept and reported by `commit`.
    void write(std::string_view bytes);
    /// The errno of the first failed write or commit step, or 0.
    int writeError() const { return error_; }
    /// Flushes, syncs, closes and renames the file into place, then syncs its folder. False
    /// with `why` set when any step failed; the path then keeps what it held before.
    bool commit(std::string& why);
    /// Removes the temporary file; the path keeps what it held.
    void abandon();

private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

/// Writes `bytes` to `path` through an `AtomicFile`. False with `why` set when it could not;
/// the path then keeps what it held.
bool writeOutputFile(const std::string& path, std::string_view bytes, mode_t mode, std::string& why);

}  // namespace engine
