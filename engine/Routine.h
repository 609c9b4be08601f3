#pragma once
/// Timed routines: C++20 coroutines that wait in game time.
///
/// A behaviour writes a routine as a member returning `Routine` and `co_await`s waits:
/// @code
///   engine::Routine Blink() {
///       for (;;) { banner.setActive(!banner.activeSelf()); co_await engine::WaitForSeconds{0.5f}; }
///   }
///   handle = startRoutine(Blink(), "Blink");
/// @endcode

#include "engine/Blocks.h"
#include "engine/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Time;

/// Wait this many seconds of game time (frozen while the time scale is 0). Zero, negative
/// or NaN: until the world's next routine step.
struct WaitForSeconds {
    float seconds;
};
/// Wait until the next frame's routine step.
struct NextFrame {};

/// Identifies a started routine; default-constructed means "none".
struct RoutineHandle {
    std::uint64_t id = 0;
    /// Whether it names a routine (which may have ended since).
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/// A routine that has been created but not started: it does nothing until a behaviour
/// starts it. Owns the coroutine frame until then.
class Routine {
public:
    /// The coroutine machinery; a routine body only sees the waits.
    struct promise_type {
        const Time* clock = nullptr;  ///< the clock its waits read, set as it starts
        double wakeAt = 0.0;  ///< game time at which the current wait ends
        std::uint64_t wakeFrame = 0;  ///< for NextFrame: the first frame it may resume on
        bool waitsFrame = false;

        // A finished routine's frame serves the next one of its size (banners blink anew).
        static void* operator new(std::size_t size) { return blocks::take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { blocks::give(p, size); }

        Routine get_return_object() { return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(NextFrame);
    };
    /// The coroutine frame a routine owns.
    using Handle = coro::coroutine_handle<promise_type>;

    /// An empty routine (starting it does nothing).
    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    /// Routines move; the frame has one owner.
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    /// Frees the frame of a routine that was never started.
    ~Routine() { reset(); }

    /// Whether it still owns a frame.
    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the frame (the world takes it when the routine starts).
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_{};
};

}  // namespace engine
