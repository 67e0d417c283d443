#pragma once
// A timed routine: a C++20 coroutine started on a RoutineHost and resumed by the frame loop.

#include <coroutine>
#include <exception>

#include "engine/time/RoutineFrameArena.h"
#include "engine/time/RoutineWaits.h"

namespace pb {

class RoutineScheduler;

/// The return type of a routine. Example:
///
///     Routine Blink(std::shared_ptr<Lamp> self, float period) {
///         for (;;) {
///             self->Toggle();
///             co_await WaitForSeconds{period};
///         }
///     }
///     host.StartRoutine(Blink(lamp, 0.5f));
///
/// The coroutine frame keeps its parameters, so pass the owner as a std::shared_ptr by value:
/// the routine then keeps it alive while it waits, and an owner that was replaced meanwhile is
/// still valid when the routine resumes. Never make a member function or a capturing lambda a
/// routine: neither `this` nor the captures belong to the frame.
///
/// A routine only awaits WaitForSeconds, NextFrame and EndOfFrame (other awaits do not
/// compile). It does nothing until a host starts it; one that is never started is freed
/// unrun. Its frame is a block of RoutineFrameArena, so starting one does not allocate. An
/// exception escaping it ends it and is logged as an error.
class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class Wait : unsigned char { None, Seconds, NextFrame, EndOfFrame };

    /// Scheduling state of one routine, kept in its coroutine frame so waiting needs no
    /// allocation.
    struct promise_type {
        /// The frame comes from the routine arena, not the heap (see RoutineFrameArena).
        static void* operator new(std::size_t size) { return RoutineFrameArena::Allocate(size); }
        static void operator delete(void* frame) noexcept { RoutineFrameArena::Free(frame); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Awaiter {
            promise_type& promise;
            Wait wait;
            float seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) noexcept {
                promise.BeginWait(wait, seconds);
            }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(WaitForSeconds w) { return {*this, Wait::Seconds, w.seconds}; }
        Awaiter await_transform(NextFrame) { return {*this, Wait::NextFrame, 0}; }
        Awaiter await_transform(EndOfFrame) { return {*this, Wait::EndOfFrame, 0}; }

        void BeginWait(Wait kind, float seconds) noexcept;

        RoutineScheduler* scheduler = nullptr;
        Wait wait = Wait::None;
        /// Game time at which a seconds wait is over.
        double resumeAt = 0;
        /// Frame in which the wait began.
        long long frame = 0;
        /// Inside resume() now (the frame cannot be destroyed until it suspends again).
        bool running = false;
        /// Asked to end while running: destroyed as soon as it suspends.
        bool stopped = false;
        std::exception_ptr error;
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    /// Hands the frame over (to the scheduler); this Routine is empty afterwards.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace pb
