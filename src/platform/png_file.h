#pragma once
// Pictures to and from PNG files, through SDL2_image.
#include <optional>
#include <string>

#include "platform/art/image.h"

namespace platform {

// Writes the picture as an RGBA PNG (8 bits per channel), first to "<path>.tmp" and then renamed
// over path, so a reader never sees half a file. False, with no file left behind and the reason
// logged, when it cannot be written.
bool WritePng(const std::string& path, const Image& image);

// Reads a PNG back as a picture; nullopt when the file is missing or no PNG.
std::optional<Image> ReadPng(const std::string& path);

}  // namespace platform
