/*
 * Keeps delayed calls in a heap and coroutines in a slot table, and advances both against the
 * world's clock. A coroutine that waits leaves its wake time or frame in its promise, which
 * `runRoutines` compares with the clock before resuming it. Ended routines keep an empty slot
 * until that pass is over, while counters on each behaviour let cancelling and stopping return
 * early when there is nothing to do.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/World.h"

namespace engine {

namespace {
// The standard heap puts the greatest element in front, so ordering by "later" puts the earliest
// call there. With equal due times, seq 5 runs before seq 7.
bool callLater(const auto& a, const auto& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
}  // namespace

// --- routines' waits ------------------------------------------------------------------

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    waitsFrame = false;
    // A NaN wait would never end: it ends at the next routine step instead.
    const double seconds = std::isnan(w.seconds) ? 0.0 : static_cast<double>(w.seconds);
    wakeAt = clock->time() + seconds;
    return {};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
    waitsFrame = true;
    // Awaited in frame 10, this wakes at frame 11, so a second pass within frame 10 would not
    // resume it.
    wakeFrame = clock->frameCount() + 1;
    return {};
}

// --- scheduled calls ------------------------------------------------------------------

Scheduler::Scheduler(const Time& time, Trace& trace, Log& log) : time_(time), trace_(trace), log_(log) {
    calls_.reserve(256);
    routines_.reserve(64);
}

Scheduler::~Scheduler() {
    // Slots already ended hold a null handle, and destroying their frames again would be
    // undefined.
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
}

void Scheduler::schedule(Behaviour& owner, void (*fn)(Behaviour&), const char* name, float delay) {
    if (owner.destroyed_) return;
    // The argument order matters: `std::max(0.0f, NaN)` gives 0, so a NaN delay can't enter the
    // heap and upset its ordering. At time 3.0 a delay of 0.5 gives due 3.5, and -2 gives 3.0.
    calls_.push_back({time_.time() + std::max(0.0f, delay), nextCallSeq_++, &owner, fn, name});
    std::push_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
    ++owner.pendingCalls_;
}

void Scheduler::cancel(Behaviour& owner) { cancelWhere(owner, {}, true); }
void Scheduler::cancel(Behaviour& owner, std::string_view name) { cancelWhere(owner, name, false); }

void Scheduler::cancelWhere(Behaviour& owner, std::string_view name, bool all) {
    if (owner.pendingCalls_ == 0) return;
    const auto removed =
        std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner && (all || name == c.name); });
    owner.pendingCalls_ -= static_cast<std::uint32_t>(removed);
    // Erasing from the middle breaks the heap order that `runDueCalls` relies on, so it is
    // rebuilt.
    std::make_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
}

bool Scheduler::pending(const Behaviour& owner, std::string_view name) const {
    if (owner.pendingCalls_ == 0) return false;
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && name == c.name; });
}

void Scheduler::runDueCalls() {
    // Without this limit, a call that reschedules itself with no delay would keep this loop
    // running forever.
    const std::uint64_t limit = nextCallSeq_;
    while (!calls_.empty() && calls_.front().due <= time_.time() + kTimeEpsilon && calls_.front().seq < limit) {
        std::pop_heap(calls_.begin(), calls_.end(), callLater<Call, Call>);
        // Copied out and removed before it runs, since the function may schedule or cancel and so
        // move the heap's storage.
        const Call c = calls_.back();
        calls_.pop_back();
        --c.owner->pendingCalls_;
        trace_.event("call", {{"obj", World::traceName(c.owner->gameObject())}, {"op", c.name}});
        c.fn(*c.owner);
    }
}

// --- routines -------------------------------------------------------------------------

RoutineHandle Scheduler::start(Behaviour& owner, Routine routine, const char* name) {
    if (!routine.valid() || owner.destroyed_) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        log_.write(fmt::format("Routine {} can't start: {} is inactive", name, owner.gameObject().name()));
        return {};
    }
    Routine::Handle h = routine.release();
    // The first wait already reads the clock, so it must be set before `resume`.
    h.promise().clock = &time_;
    const std::uint64_t id = nextRoutineId_++;
    routines_.push_back({id, &owner, h, name, false});
    ++owner.runningRoutines_;
    trace_.event("routine", {{"obj", World::traceName(owner.gameObject())}, {"op", name}, {"state", "start"}});
    resume(routines_.back());
    return RoutineHandle{id};
}

void Scheduler::resume(RoutineSlot& slotRef) {
    // Copied because the routine may start others, and a growing table leaves `slotRef` dangling.
    const std::uint64_t id = slotRef.id;
    Routine::Handle h = slotRef.handle;
    // Saved because a routine can start another from its body, which nests this function.
    const std::uint64_t outer = runningRoutine_;
    runningRoutine_ = id;
    h.resume();
    runningRoutine_ = outer;
    // The slot table may have grown while the routine ran: find the slot again.
    for (RoutineSlot& slot : routines_) {
        if (slot.id != id) continue;
        // Tested first, so a routine that was stopped and then ran to its end is traced as "stop".
        if (slot.stopped) end(slot, "stop");
        else if (h.done()) end(slot, "end");
        return;
    }
}

void Scheduler::end(RoutineSlot& slot, const char* state) {
    if (!slot.handle) return;
    trace_.event("routine", {{"obj", World::traceName(slot.owner->gameObject())}, {"op", slot.name}, {"state", state}});
    slot.handle.destroy();
    // The null handle marks the slot as ended; removing it here would shift the slots that callers
    // are still looping over.
    slot.handle = {};
    --slot.owner->runningRoutines_;
}

void Scheduler::stop(RoutineHandle h) {
    if (!h) return;
    for (RoutineSlot& slot : routines_) {
        if (slot.id != h.id || !slot.handle) continue;
        // A coroutine frame must not be destroyed while it executes, so it is marked here and
        // `resume` ends it once control returns.
        if (slot.id == runningRoutine_) slot.stopped = true;  // ends when it next waits
        else end(slot, "stop");
        return;
    }
}

void Scheduler::stopAll(Behaviour& owner) {
    if (owner.runningRoutines_ == 0) return;
    for (RoutineSlot& slot : routines_) {
        if (slot.owner != &owner || !slot.handle) continue;
        if (slot.id == runningRoutine_) slot.stopped = true;
        else end(slot, "stop");
    }
}

void Scheduler::runRoutines() {
    // Fixed before the loop, and slots are reached by index, because resumed routines may append
    // to the table and reallocate it.
    const std::size_t count = routines_.size();
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot& slot = routines_[i];
        if (!slot.handle || slot.stopped) continue;
        const auto& p = slot.handle.promise();
        const bool due = p.waitsFrame ? time_.frameCount() >= p.wakeFrame : time_.time() + kTimeEpsilon >= p.wakeAt;
        if (due) resume(routines_[i]);
    }
    std::erase_if(routines_, [](const RoutineSlot& s) { return !s.handle; });
}

void Scheduler::forget(Behaviour& owner) {
    if (owner.pendingCalls_ > 0) cancel(owner);
    stopAll(owner);
}

}  // namespace engine
