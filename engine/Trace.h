#pragma once
/// The run's trace: one JSON object per line for every event worth replaying or checking.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/OutputFile.h"

namespace engine {

/// One field of a trace event: a string, a number or a flag.
struct TraceField {
    enum class Kind { Str, Num, Int, Bool };
    /// @warning Holds views: the strings must outlive the `event` call (they always do when
    /// the fields are written inline).
    std::string_view key;
    Kind kind;
    std::string_view str{};
    double num = 0.0;
    std::int64_t integer = 0;
    bool flag = false;

    /// A field from a key and a string, number or flag.
    TraceField(std::string_view k, std::string_view v) : key(k), kind(Kind::Str), str(v) {}
    TraceField(std::string_view k, const char* v) : key(k), kind(Kind::Str), str(v) {}
    TraceField(std::string_view k, const std::string& v) : key(k), kind(Kind::Str), str(v) {}
    TraceField(std::string_view k, double v) : key(k), kind(Kind::Num), num(v) {}
    TraceField(std::string_view k, float v) : key(k), kind(Kind::Num), num(v) {}
    TraceField(std::string_view k, int v) : key(k), kind(Kind::Int), integer(v) {}
    TraceField(std::string_view k, std::int64_t v) : key(k), kind(Kind::Int), integer(v) {}
    TraceField(std::string_view k, bool v) : key(k), kind(Kind::Bool), flag(v) {}
};

/// Writes JSON Lines: every object has `f` (frame), `t` (game time), `rt` (unscaled time)
/// and `ev`, then the event's own fields. Closed (does nothing) until `open` succeeds.
/// Safe to call from another thread (the advertising service's); events then carry the
/// clock of the frame that is running.
/// @warning `rt` is the only field that differs between two runs with the same seed and input.
class Trace {
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;
    /// Closes the file.
    ~Trace();

    /// Starts writing for `path`: into a file beside it, which `close` puts in its place, so
    /// the path holds either what it held or the whole trace. False (with `why` set when
    /// given) when that file cannot be made.
    bool open(const std::string& path, std::string* why = nullptr);
    /// Stops writing and puts the trace in its place; later events are dropped. Returns false
    /// when the file did not take every event (a full disk): `error` then says why, and the
    /// path keeps what it held.
    bool close();
    /// Why a write failed ("" while every event has been written or buffered).
    /// @warning Buffered events can still fail at `close`; only its result is final.
    std::string error() const;
    /// Where `close` stores the error (0 for none) when the trace closes with its owner, so
    /// a run can still fail on the last events. Null for nowhere.
    void reportCloseTo(int* errorOut) { closeReport_ = errorOut; }
    /// Whether a write has failed (cheap enough for every frame).
    bool failed() const { return writeErrno_ != 0; }
    /// Whether events are being written.
    bool enabled() const { return file_.isOpen(); }

    /// Events of some kinds are off unless asked for (activation changes are many).
    void setObjectEvents(bool on) { objectEvents_ = on; }
    /// Whether `active` events are wanted and written.
    bool objectEvents() const { return objectEvents_ && file_.isOpen(); }

    /// The clock stamped on every following event; the world sets it as time moves.
    void setClock(std::uint64_t frame, double gameTime, double realTime) {
        std::lock_guard lock(mutex_);
        frame_ = frame;
        time_ = gameTime;
        realTime_ = realTime;
    }

    /// Writes one event. Costs a test and nothing else while the trace is closed, so build
    /// no strings for it: pass views of what already exists.
    void event(std::string_view ev, std::initializer_list<TraceField> fields = {});

private:
    std::mutex mutex_;
    AtomicFile file_;
    int writeErrno_ = 0;  ///< the first write error, 0 for none
    int* closeReport_ = nullptr;
    bool objectEvents_ = false;
    std::uint64_t frame_ = 0;
    double time_ = 0.0;
    double realTime_ = 0.0;
};

/// Appends `s` to `out` as a JSON string literal (quotes included). Control bytes are
/// escaped, and so is every byte that is not part of well-formed UTF-8: it is written as the
/// code point of the same number (\u00NN), so the line stays valid JSON whatever `s` holds.
void appendJsonString(std::string& out, std::string_view s);

/// Length of the well-formed UTF-8 sequence at the front of `s` (1 to 4), or 0 when it is
/// not one: a stray continuation byte, an overlong form, a surrogate, a cut sequence.
/// @warning `s` must not be empty.
std::size_t utf8SequenceLength(std::string_view s);

}  // namespace engine
