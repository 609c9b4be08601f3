#pragma once
/// The player's persistent settings and progress: integers and reals under string keys.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Log.h"

namespace engine {

/// A persistent key/value store of integers and reals, written atomically on `flush`.
///
/// The file is loaded once at construction. A damaged, truncated or unreadable file is
/// reported with one warning, moved aside next to itself (never deleted), and the store
/// starts from the entries that could be read. Keys the game does not know are kept and
/// written back. A stored value that is not a finite number is treated as absent.
/// A file that cannot be read for a reason that says nothing of its bytes (no permission, a
/// name too long, an I/O error) is not damage: it is left alone, `refusal` says why, and the
/// store lives in memory with every flush failing.
/// A save keeps the owner, group and permissions of the file it replaces (a new file is the
/// owner's alone), and raises the keys given to `keepHighest` to what another game sharing the
/// file saved, so two games on one store never lower them.
/// Saves create no folder: the store's folder must exist.
/// A symbolic link is followed to the regular file it names (saves go there); when that file
/// is damaged the link, not the file, is moved aside. A path that is not a regular file (a
/// folder, a device, a FIFO, a socket, a dangling link) is never opened or moved: the store
/// then lives in memory and every flush fails. `checkPath` lets a caller refuse it up front.
/// Temporary files of saves that a kill interrupted are removed at load once their writer
/// has gone.
/// @warning Setters change memory only; nothing reaches the disk before `flush`.
class Prefs {
public:
    /// A stored value: an integer or a real.
    using Value = std::variant<std::int32_t, float>;
    /// Receives one line per diagnostic. A damaged or unusable file and the first failed write
    /// are warnings (the player should hear of them); later failed writes are plain lines.
    using LogFn = std::function<void(std::string_view line, LogLevel level)>;
    /// Receives every change and flush, for the trace: op is "set" (value as written to the
    /// file), "delete", "deleteAll" or "flush"; key and value are empty where they do not apply.
    using TraceFn = std::function<void(std::string_view op, std::string_view key, std::string_view value)>;

    /// Opens the store at `path` (created on the first flush). An empty path keeps the
    /// store in memory only: flush then succeeds without touching the disk.
    explicit Prefs(std::string path, LogFn log = {}, TraceFn trace = {});

    /// The file inside SDL's per-user preference directory, or "" when SDL cannot give one.
    static std::string defaultPath();
    /// Whether `path` can hold a store: absent, a regular file, or a link to one. Otherwise
    /// false with `why` saying what is there ("is a directory", "ends with /", ...). Opens nothing.
    static bool checkPath(const std::string& path, std::string& why);

    /// A store in memory read from `text` as from a file; `problem` says why the text is
    /// damaged, or is "" when it is sound. For tools and fuzzing.
    static Prefs fromText(std::string_view text, std::string& problem);
    /// The exact bytes `flush` writes.
    std::string text() const;
    /// Replaces every entry with those `text` holds, read as from a file (a replay starts from
    /// the store its run found); returns why the text is damaged, or "". Nothing is traced.
    std::string assign(std::string_view text);

    /// Whether `key` holds a value (of either type).
    bool hasKey(std::string_view key) const;
    /// The integer under `key`; `fallback` when absent or stored as a real.
    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const;
    /// The real under `key`; `fallback` when absent or stored as an integer.
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    /// Stores an integer under `key`, replacing what was there.
    void setInt(std::string_view key, std::int32_t value);
    /// @warning A value that is not finite is not stored (it could never be read back).
    void setFloat(std::string_view key, float value);
    /// Removes one key, or every key; like the setters, only memory until `flush`.
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Writes the whole store: a temporary file in the same folder (created exclusively,
    /// never through a link, under a name that cannot be guessed, readable by the owner
    /// only), fsync, rename over the old file, fsync of the folder. Returns false (and logs)
    /// when the write failed; the previous file, if any, is then left as it was.
    bool flush();

    /// A scratch session: from here on changes stay in memory and `flush` writes nothing;
    /// `endScratch` brings back the values as they were at `beginScratch` and lets flushes
    /// write again. For play that must leave no trace, such as a demonstration.
    /// @warning Not nested: a second `beginScratch` keeps the first one's values.
    void beginScratch();
    /// Ends the scratch session; nothing happens when none runs.
    void endScratch();
    /// Whether a scratch session runs.
    bool scratch() const { return scratch_ != nullptr; }

    /// Keeps `key` from going down on disk: at every flush, a higher value of the same type
    /// that the file holds (saved by another game on the same store) replaces the one in memory
    /// before the store is written. For records that only ever grow, such as a best score.
    void keepHighest(std::string_view key);

    /// Why the file was not read at all and is left as it is ("cannot be read (Permission
    /// denied)"), or "" when it was read (or there was none). A refused store never writes.
    const std::string& refusal() const { return refusal_; }
    /// Why what the store holds is not on disk: "" while every flush has reached the file (and
    /// for a store in memory), else what stopped the last one ("the preference file P could not
    /// be written (Read-only file system)"). The next flush that succeeds clears it.
    const std::string& saveProblem() const { return saveProblem_; }

    /// The file of the store ("" when it lives in memory only).
    const std::string& path() const { return path_; }
    /// The name the damaged file was moved to at load, or "" when the file was sound.
    const std::string& quarantinedPath() const { return quarantined_; }
    /// How many keys are stored.
    std::size_t size() const { return values_.size(); }

private:
    void load();
    /// Keeps every entry of `content` that reads cleanly; returns why the file is damaged, or "".
    std::string readEntries(std::string_view content);
    void removeStaleTemporaries() const;
    /// Raises the `keepHighest` keys to the higher values the file on disk holds.
    void raiseKeptHighest();
    void store(std::string_view key, Value value);
    void logLine(const std::string& line, LogLevel level) const;
    bool failWrite(std::string_view step, int error);
    void traceOp(std::string_view op, std::string_view key, std::string_view value) const;

    std::string path_;
    /// Where saves go: `path_`, or the file a link at `path_` names.
    std::string writePath_;
    /// `path_` names something that is not a file: nothing is read or written.
    std::string unusable_;
    int failedWrites_ = 0;
    LogFn log_;
    TraceFn trace_;
    std::map<std::string, Value, std::less<>> values_;
    /// Entries made before play, for keys stored for the first time during it: a first save
    /// (a new best score, say) allocates nothing. Deleted entries come back here.
    std::vector<std::map<std::string, Value, std::less<>>::node_type> spare_;
    void keepSpare(std::map<std::string, Value, std::less<>>::node_type node);
    std::string quarantined_;
    std::string refusal_;
    std::string saveProblem_;
    /// Keys whose higher value on disk wins at a flush.
    std::vector<std::string> keepHighest_;
    /// The values at `beginScratch`, while a scratch session runs.
    std::unique_ptr<std::map<std::string, Value, std::less<>>> scratch_;
};

}  // namespace engine
