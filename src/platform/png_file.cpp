/*
 * Saves and loads pictures by passing their pixels through SDL surfaces in RGBA8888 format, where
 * each pixel is one 32-bit value with red in the top byte. Writing lends the image's own buffer to
 * SDL, while reading converts whatever was loaded and copies it out.
 */
#include "platform/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/log.h"

namespace platform {

bool WritePng(const std::string& path, const Image& image) {
    // The pixel count must match exactly, because SDL trusts the given dimensions and would read
    // past a shorter buffer.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        engine::Log::Error("No picture to write to " + path);
        return false;
    }
    // SDL only reads the pixels; the surface borrows them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        engine::Log::Error("Cannot write " + path + ": " + SDL_GetError());
        return false;
    }
    const std::string temp = path + ".tmp";
    const bool saved = IMG_SavePNG(surface, temp.c_str()) == 0;
    // Frees only the surface; the pixels still belong to the image.
    SDL_FreeSurface(surface);
    if (!saved) {
        engine::Log::Error("Cannot write " + path + ": " + IMG_GetError());
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        engine::Log::Error("Cannot write " + path + ": the finished file could not be renamed");
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::optional<Image> ReadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    // Files may hold palettes, greyscale or no alpha, so all are brought to the one layout that
    // Image uses.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are copied one by one because the surface's pitch is in bytes and may include
        // padding after the last pixel.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch);
        std::copy(row, row + rgba->w, image.pixels.begin() + static_cast<size_t>(y) * rgba->w);
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace platform
