#pragma once
/// The scheduler: a world's scheduled calls (`Behaviour::invoke`) and timed routines.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Behaviour;
class Log;
class Time;
class Trace;

/// Runs scheduled calls when their game time comes, in due order (ties in the order they
/// were scheduled), and resumes timed routines whose waits are over. Every call run and every
/// routine started, ended or stopped is a trace event.
/// Owned by the `World`. It owns the frames of the routines it runs; it holds their
/// behaviours by pointer, so the world must `forget` a behaviour before freeing it.
class Scheduler {
public:
    /// A scheduler reading game time from `time`, tracing to `trace`, logging to `log`.
    Scheduler(const Time& time, Trace& trace, Log& log);
    /// Frees the frames of routines still running.
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Runs `fn(owner)` `delay` seconds of game time from now (a negative delay is 0).
    /// `name` is the trace's and `cancel`'s; it must outlive the call (a literal).
    /// A freed behaviour schedules nothing.
    void schedule(Behaviour& owner, void (*fn)(Behaviour&), const char* name, float delay);
    /// Cancels every pending call of `owner`.
    void cancel(Behaviour& owner);
    /// Cancels the pending calls of `owner` named `name`.
    void cancel(Behaviour& owner, std::string_view name);
    /// Whether a call of `owner` named `name` is pending.
    bool pending(const Behaviour& owner, std::string_view name) const;
    /// Runs every call due by now, earliest first. Calls scheduled meanwhile wait for the
    /// next run, even with no delay.
    void runDueCalls();

    /// Starts `routine` on `owner` and runs it at once up to its first wait. An empty
    /// routine, a freed owner or one inactive in hierarchy (logged) starts nothing.
    RoutineHandle start(Behaviour& owner, Routine routine, const char* name);
    /// Stops the routine `handle` names; a stale or empty handle does nothing. A routine that
    /// stops itself ends when it next waits.
    void stop(RoutineHandle handle);
    /// Stops every routine of `owner`.
    void stopAll(Behaviour& owner);
    /// Resumes every routine whose wait is over; routines started meanwhile wait for the
    /// next run.
    void runRoutines();

    /// Cancels the calls and stops the routines of a behaviour about to be freed.
    void forget(Behaviour& owner);

    /// Pending calls, for tests and benchmarks.
    std::size_t callCount() const { return calls_.size(); }
    /// Routine slots (ended ones leave theirs at the end of `runRoutines`).
    std::size_t routineCount() const { return routines_.size(); }

private:
    struct Call {
        double due;
        std::uint64_t seq;
        Behaviour* owner;
        void (*fn)(Behaviour&);
        const char* name;
    };
    struct RoutineSlot {
        std::uint64_t id;
        Behaviour* owner;
        Routine::Handle handle;
        const char* name;
        bool stopped;
    };
    void cancelWhere(Behaviour& owner, std::string_view name, bool all);
    void resume(RoutineSlot& slot);
    void end(RoutineSlot& slot, const char* state);

    const Time& time_;
    Trace& trace_;
    Log& log_;
    std::vector<Call> calls_;  // a min-heap on (due, seq)
    std::uint64_t nextCallSeq_ = 1;
    std::vector<RoutineSlot> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::uint64_t runningRoutine_ = 0;
};

}  // namespace engine
