#pragma once
// The window's frame clock: the simulation steps 1/60 s a frame, and the pacer holds each frame to
// the wall clock (a window that fell far behind starts counting afresh rather than racing to catch
// up). With `--trace-frames FILE` each frame's simulation, drawing and presenting times go there.
#include <chrono>
#include <fstream>
#include <string>

namespace app {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    FramePacer() : nextFrame(Clock::now()) {}
    // Sleeps until the next frame is due.
    void Wait();

  private:
    Clock::time_point nextFrame;
};

// Milliseconds since a point of the steady clock.
double MsSince(FramePacer::Clock::time_point from);

class FrameTimes {
  public:
    // An empty path writes nothing.
    explicit FrameTimes(const std::string& path);
    // The file was asked for and could not be opened.
    bool Failed() const { return failed; }
    void Write(long frame, double simMs, double drawMs, double presentMs);

  private:
    std::ofstream out;
    bool failed = false;
};

}  // namespace app
