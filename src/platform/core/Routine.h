#pragma once
// Timed routines as C++20 coroutines:
//     Routine Hit_Delay() { co_await WaitForSeconds(1); DoIt(); }
// A routine runs at once up to its first wait, belongs to the component that started it, and dies
// with it. A routine may await another routine; the caller goes on when the callee finishes.
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace platform {

class World;

namespace detail {
/// One running routine as the scheduler sees it: the innermost frame to resume and what it waits for.
struct RoutineTask {
    enum class Wait { None, NextFrame, Scaled, Realtime, Done };
    std::coroutine_handle<> leaf;
    Wait wait = Wait::None;
    double wakeAt = 0;
    long long readyFrame = 0;
    bool cancelled = false;
    /// What a step of the routine threw; the scheduler throws it on, as from any other moment.
    std::exception_ptr error;
};
}  // namespace detail

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        std::shared_ptr<detail::RoutineTask> task;
        std::coroutine_handle<> caller;  // set when awaited by another routine
        // The coroutine protocol: a routine is made suspended, and at its end goes back to the routine
        // awaiting it, if any, else tells the scheduler it is done.
        /// The Routine the coroutine's caller gets.
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        /// Made suspended: StartRoutine runs its first step.
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            /// Always suspends, to hand over to the awaiting routine or the scheduler.
            bool await_ready() noexcept { return false; }
            /// The routine that awaited this one goes on; with none, the task is done.
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.caller && !p.task->error) {
                    p.task->leaf = p.caller;
                    return p.caller;
                }
                p.task->wait = detail::RoutineTask::Wait::Done;
                return std::noop_coroutine();
            }
            /// Nothing to hand back.
            void await_resume() noexcept {}
        };
        /// At the end: back to the awaiting routine, or done.
        FinalAwaiter final_suspend() noexcept { return {}; }
        /// A routine returns nothing.
        void return_void() {}
        // Kept for the scheduler, which throws it on once the step has returned: the routine ends here,
        // and a routine that awaited this one does not go on as if it had finished.
        void unhandled_exception() { task->error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Destroy(); }

    // Awaiting a routine from another: run it as a nested step of the caller's task.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        auto& p = handle_.promise();
        p.task = caller.promise().task;
        p.caller = caller;
        p.task->leaf = handle_;
        p.task->wait = detail::RoutineTask::Wait::None;
        return handle_;
    }
    void await_resume() const noexcept {}

    Handle Release() { return std::exchange(handle_, {}); }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineTask::Wait kind;
    double seconds;
    /// A wait always suspends, even for 0 seconds.
    bool await_ready() const noexcept { return false; }
    /// Tells the world what the routine waits for.
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept;
    /// Nothing to hand back.
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Resume on the next frame, after every Update.
inline detail::WaitAwaiter NextFrame() {
    return {detail::RoutineTask::Wait::NextFrame, 0};
}
/// Resume once this many seconds of scaled time have passed (stands still at time scale 0).
inline detail::WaitAwaiter WaitForSeconds(double s) {
    return {detail::RoutineTask::Wait::Scaled, s};
}
/// Resume once this many real seconds have passed, whatever the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
    return {detail::RoutineTask::Wait::Realtime, s};
}

}  // namespace platform
