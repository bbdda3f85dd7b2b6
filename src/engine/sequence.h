#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once up to its first
// wait; the scheduler resumes it after the wait; it ends early when its owner is removed.
//
//   Sequence LeaveAfter(float s) { co_await Wait(s); LeaveTrench(); }
//   StartSequence(LeaveAfter(1.25f));
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind { None, GameTime, RealTime, NextFrame };

class Sequence {
  public:
    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double waitStart = 0;
        double waitSeconds = 0;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle) handle.destroy();
            handle = std::exchange(other.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle) handle.destroy();
    }

    bool Done() const { return !handle || handle.done(); }
    // Resumes the sequence if its wait is over. Returns false once it has finished.
    bool Tick(double gameTime, double realTime);
    // Runs the sequence from its start to its first wait.
    void Begin();

  private:
    Handle handle;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of game time (frozen while the clock's speed is 0).
inline WaitAwaiter Wait(double seconds) {
    return {WaitKind::GameTime, seconds};
}
// Waits this many seconds of real time.
inline WaitAwaiter WaitRealtime(double seconds) {
    return {WaitKind::RealTime, seconds};
}
// Waits until the next frame.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0};
}

}  // namespace engine
