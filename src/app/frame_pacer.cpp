/*
 * Paces frames against a running deadline on the steady clock, and writes per-frame timings as
 * JSON lines.
 */
#include "app/frame_pacer.h"

#include <thread>

namespace app {

namespace {

constexpr std::chrono::microseconds kFrameLength(16667);
// Behind by more than this, the window stops trying to catch up.
constexpr int kFramesBehindToForget = 10;

}  // namespace

void FramePacer::Wait() {
    // Advancing the old deadline rather than the current time keeps small oversleeps from adding
    // up.
    nextFrame += kFrameLength;
    const auto now = Clock::now();
    if (nextFrame > now) {
        std::this_thread::sleep_until(nextFrame);
    } else if (now - nextFrame > kFrameLength * kFramesBehindToForget) {
        // Up to ten frames late (about 167 ms), Wait returns at once and later frames catch up;
        // beyond that the debt is dropped.
        nextFrame = now;
    }
}

double MsSince(FramePacer::Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(FramePacer::Clock::now() - from).count();
}

FrameTimes::FrameTimes(const std::string& path) {
    if (path.empty()) return;
    out.open(path, std::ios::trunc);
    failed = !out;
}

void FrameTimes::Write(long frame, double simMs, double drawMs, double presentMs) {
    if (!out.is_open()) return;
    out << "{\"frame\":" << frame << ",\"simMs\":" << simMs << ",\"drawMs\":" << drawMs
        << ",\"presentMs\":" << presentMs << "}\n";
}

}  // namespace app
