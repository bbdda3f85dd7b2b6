/*
 * Suspends and resumes timed sequences. A wait stores its kind, length and starting time in the
 * coroutine's promise, and Tick later compares them with the times it is handed. Begin runs a
 * fresh coroutine to its first wait; without it the first Tick would, since a promise with no wait
 * counts as ready.
 */
#include "engine/sequence.h"

#include "engine/clock.h"
#include "engine/log.h"

namespace engine {
namespace {
// Waits end on the frame whose time reaches them; the slack absorbs float steps of 1/60 s.
constexpr double kWaitSlack = 1e-6;
}  // namespace

void Sequence::promise_type::unhandled_exception() {
    try {
        // Returning normally from here takes the coroutine to its final suspend point, so a failed
        // sequence counts as done.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed.");
    }
}

void WaitAwaiter::await_suspend(Sequence::Handle h) const noexcept {
    auto& p = h.promise();
    p.waitKind = kind;
    p.waitSeconds = seconds;
    p.waitStart = kind == WaitKind::RealTime ? Time::RealTime() : Time::GameTime();
    if (kind == WaitKind::NextFrame) p.waitStart = static_cast<double>(Time::FrameCount());
}

void Sequence::Begin() {
    if (handle && !handle.done()) handle.resume();
}

bool Sequence::Tick(double gameTime, double realTime) {
    if (!handle || handle.done()) return false;
    auto& p = handle.promise();
    bool ready = false;
    switch (p.waitKind) {
        case WaitKind::None:
            ready = true;
            break;
        case WaitKind::GameTime:
            ready = gameTime - p.waitStart + kWaitSlack >= p.waitSeconds;
            break;
        case WaitKind::RealTime:
            ready = realTime - p.waitStart + kWaitSlack >= p.waitSeconds;
            break;
        case WaitKind::NextFrame:
            ready = static_cast<double>(Time::FrameCount()) > p.waitStart;
            break;
    }
    if (ready) {
        // Cleared before resuming: the resumed body may reach another wait and store it in this
        // same promise.
        p.waitKind = WaitKind::None;
        handle.resume();
    }
    return !handle.done();
}

}  // namespace engine
