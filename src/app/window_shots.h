#pragma once
// The window's pictures: F12 saves the frame shown into the shots folder (shot-1.png, shot-2.png,
// ...), and `--screenshot FILE --after SECONDS` saves the frame shown then and ends the window.
#include <SDL.h>

#include <string>

#include "app/input_trace.h"

namespace app {

// Writes the renderer's frame as an opaque PNG; false when it could not be read or written.
bool WriteScreenshot(SDL_Renderer* renderer, const std::string& path);

class WindowShots {
  public:
    // folder: where F12 saves (none: F12 does nothing); capture: the --screenshot file (none:
    // no capture) and after: the seconds of frames before it.
    WindowShots(std::string folder, std::string capture, double after)
        : folder(std::move(folder)), capture(std::move(capture)), after(after) {}

    // The window ends with its capture instead of running to the clock.
    bool Capturing() const { return !capture.empty(); }
    // After a frame is drawn, before it is shown: F12 as it is held now (a shot when it goes down).
    void ShotKey(SDL_Renderer* renderer, long frame, bool held, InputTrace& trace);
    // The capture is due after this many frames: true once it was taken (or failed, with ok false).
    bool CaptureDue(long frame) const;
    bool TakeCapture(SDL_Renderer* renderer) const;
    const std::string& CaptureFile() const { return capture; }

  private:
    const std::string folder;
    const std::string capture;
    const double after;
    bool held = false;
    int taken = 0;
};

}  // namespace app
