/*
 * Encodes a picture as a PNG using only zlib, then puts it on disk through a temporary file.
 * WritePng checks the dimensions and calls EncodePng, which builds the whole file in memory:
 * signature, header chunk, one compressed data chunk and end chunk. FilteredRows prepares the
 * pixels for compression, and PutChunk frames each chunk with its length and checksum.
 */
#include "platform/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// Appends the value with its highest byte first, the order PNG requires on any machine: 1280
// becomes 00 00 05 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    // Remembers where the type begins, since the checksum covers type and data but not the length
    // before them.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32(out, static_cast<uint32_t>(crc));
}

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. With a=50, b=60, c=50 the estimate is 60, so b wins. Ties must go to a,
// then b, then c, because decoders repeat the same choice.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return static_cast<uint8_t>(a);
    }
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Rows of filter byte + filtered RGBA bytes. Each row takes whichever of the five filters gives
// the smallest sum of absolute values, the usual way to help deflate.
std::vector<uint8_t> FilteredRows(const Image& image) {
    const size_t stride = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> raw(stride * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Pixels are split by shifts, so the bytes come out as R, G, B, A whatever the
            // machine's byte order.
            const uint32_t p = image.At(x, y);
            uint8_t* d = &raw[y * stride + static_cast<size_t>(x) * 4];
            d[0] = static_cast<uint8_t>(p >> 24);
            d[1] = static_cast<uint8_t>(p >> 16);
            d[2] = static_cast<uint8_t>(p >> 8);
            d[3] = static_cast<uint8_t>(p);
        }
    }
    std::vector<uint8_t> out;
    out.reserve((stride + 1) * image.height);
    std::vector<uint8_t> candidate(stride);
    std::vector<uint8_t> best(stride);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = &raw[y * stride];
        const uint8_t* prev = y > 0 ? &raw[(y - 1) * stride] : nullptr;
        long bestScore = -1;
        uint8_t bestFilter = 0;
        for (uint8_t f = 0; f < 5; ++f) {
            long score = 0;
            for (size_t i = 0; i < stride; ++i) {
                // Neighbours are the same channel one pixel (4 bytes) to the left and one row up.
                // Those outside the picture count as 0, and all come from the unfiltered bytes,
                // which a decoder will have restored by then.
                const int a = i >= 4 ? row[i - 4] : 0;
                const int b = prev ? prev[i] : 0;
                const int c = (prev && i >= 4) ? prev[i - 4] : 0;
                int predicted = 0;
                switch (f) {
                    case 1:
                        predicted = a;
                        break;
                    case 2:
                        predicted = b;
                        break;
                    case 3:
                        predicted = (a + b) / 2;
                        break;
                    case 4:
                        predicted = Paeth(a, b, c);
                        break;
                    default:
                        break;
                }
                // The difference wraps modulo 256, and a decoder undoes it by adding modulo 256: 5
                // - 10 is stored as 251.
                const uint8_t v = static_cast<uint8_t>(row[i] - predicted);
                candidate[i] = v;
                // Scores the byte as a signed difference, so 251 counts as 5 rather than 251.
                score += v < 128 ? v : 256 - v;
            }
            // The first filter is always taken because the score starts at -1. On a tie the lower
            // filter number stays.
            if (bestScore < 0 || score < bestScore) {
                bestScore = score;
                bestFilter = f;
                // Swapping keeps the winning row without a copy; the old buffer is fully
                // overwritten by the next filter.
                best.swap(candidate);
            }
        }
        out.push_back(bestFilter);
        out.insert(out.end(), best.begin(), best.end());
    }
    return out;
}

}  // namespace

// Expects a pixel buffer that matches the dimensions, which WritePng checks first. Returns an
// empty vector if compression fails.
std::vector<uint8_t> EncodePng(const Image& image) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> out(kSignature, kSignature + 8);

    std::vector<uint8_t> header;
    PutU32(header, static_cast<uint32_t>(image.width));
    PutU32(header, static_cast<uint32_t>(image.height));
    header.push_back(8);  // bits per channel
    header.push_back(6);  // colour type: RGBA
    header.push_back(0);  // deflate
    header.push_back(0);  // adaptive filtering
    header.push_back(0);  // no interlace
    PutChunk(out, "IHDR", header);

    const std::vector<uint8_t> rows = FilteredRows(image);
    // Goes in as the buffer's capacity, the worst case for this input, and comes back from
    // compress2 as the bytes actually used. The resize below cuts off the unused tail, which would
    // otherwise end up in the chunk.
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), 6) !=
        Z_OK) {
        return {};
    }
    packed.resize(packedSize);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", {});
    return out;
}

bool WritePng(const std::string& path, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        return false;
    }
    const std::vector<uint8_t> bytes = EncodePng(image);
    if (bytes.empty()) {
        return false;
    }
    const std::string temp = path + ".tmp";
    {
        // The stream lives in its own scope so that it is flushed and closed before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            return false;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            // Closed before removal, since some systems refuse to delete an open file.
            file.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
