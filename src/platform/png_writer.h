#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/art/image.h"

namespace platform {

// Encodes a picture as an RGBA PNG (8 bits per channel).
std::vector<uint8_t> EncodePng(const Image& image);

// Writes the picture as a PNG file; false (and no file left behind) if it cannot be written.
bool WritePng(const std::string& path, const Image& image);

}  // namespace platform
