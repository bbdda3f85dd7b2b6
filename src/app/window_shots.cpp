// The window needs the SDL layer; a headless build leaves this file empty.
#ifdef NML_HAVE_SDL

#include "app/window_shots.h"

#include <cstdint>

#include "platform/png_file.h"

namespace app {

bool WriteScreenshot(SDL_Renderer* renderer, const std::string& path) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    platform::Image image(w, h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, image.pixels.data(),
                             w * 4) != 0) {
        return false;
    }
    for (uint32_t& p : image.pixels) p |= 0xffu;  // the frame is opaque
    return platform::WritePng(path, image);
}

void WindowShots::ShotKey(SDL_Renderer* renderer, long frame, bool down, InputTrace& trace) {
    if (down && !held && !folder.empty()) {
        const std::string shot = folder + "/shot-" + std::to_string(++taken) + ".png";
        trace.Shot(frame, shot, WriteScreenshot(renderer, shot));
    }
    held = down;
}

bool WindowShots::CaptureDue(long frame) const {
    // Frames rather than game time: the clock stops on the end screens.
    return Capturing() && frame / 60.0 + 1e-6 >= after;
}

bool WindowShots::TakeCapture(SDL_Renderer* renderer) const {
    return WriteScreenshot(renderer, capture);
}

}  // namespace app

#endif  // NML_HAVE_SDL
