// Routines that wait: C++20 coroutines run by the engine. A routine starts at once, runs to its
// first wait, and resumes when the wait is over. It ends when its object is switched off or
// destroyed, or when stopped.
//
//   eng::Routine Squawk() {
//       co_await eng::WaitSeconds(0.5f);      // scaled game time
//       co_await eng::WaitRealSeconds(1.0f);  // real time, also while time is frozen
//       co_await eng::NextFrame();
//       co_await eng::NextStep();             // after the next physics step
//       co_await OtherRoutine();              // a nested routine, run to its end
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace eng {

struct RoutineHandle {
    unsigned long id = 0;
    explicit operator bool() const { return id != 0; }
};

struct RoutineWait {
    enum class Kind { None, Frame, Step, ScaledUntil, RealUntil, Predicate };
    Kind kind = Kind::None;
    double until = 0;
    long mark = 0;
    std::function<bool()> predicate;
};

struct Routine {
    struct promise_type {
        RoutineWait wait;
        std::coroutine_handle<promise_type> child;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }

    // Awaiting a routine runs it as a child to its end.
    // The child starts at once; the parent goes on without a pause if the child never waits.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    bool await_suspend(Handle parent) noexcept {
        Handle child = Release();
        child.resume();
        if (child.done()) {
            child.destroy();
            return false;
        }
        parent.promise().child = child;
        return true;
    }
    void await_resume() const noexcept {}

    Handle handle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;  // fills in the mark from the engine's clocks
    void await_resume() const noexcept {}
};
}  // namespace detail

detail::WaitAwaiter WaitSeconds(float scaledSeconds);
detail::WaitAwaiter WaitRealSeconds(float realSeconds);
detail::WaitAwaiter NextFrame();
detail::WaitAwaiter NextStep();
detail::WaitAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace eng
