/*
 * Turns values into message bytes and back. Everything Writer adds goes through Put, which holds
 * the size limit, and the wider types are built from the narrower ones, so the byte order is the
 * same on every machine. Reader takes fixed-width values through Take and checks the length of
 * strings and blocks itself before moving pos. In both classes ok only ever goes from true to
 * false, so a caller can code a whole message and test once at the end. Reads must mirror the
 * writes in order and type.
 */
#include "net/codec.h"

#include <cmath>
#include <cstring>

namespace net {

void Writer::Put(const void* bytes, std::size_t n) {
    if (!ok) return;
    // A message of exactly kMaxMessageBytes still fits. A value that does not fit adds none of its
    // bytes, and nothing is added after it.
    if (data.size() + n > kMaxMessageBytes) {
        ok = false;
        return;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    data.insert(data.end(), p, p + n);
}

void Writer::U8(uint8_t v) {
    Put(&v, 1);
}
void Writer::U16(uint16_t v) {
    // Low byte first: 0x1234 goes out as 34 12.
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    Put(b, 2);
}
void Writer::U32(uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    Put(b, 4);
}
void Writer::U64(uint64_t v) {
    U32(uint32_t(v));
    U32(uint32_t(v >> 32));
}
void Writer::I16(int16_t v) {
    U16(static_cast<uint16_t>(v));
}
void Writer::I32(int32_t v) {
    U32(static_cast<uint32_t>(v));
}
void Writer::F32(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
}
void Writer::F64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    U64(bits);
}
void Writer::Count(std::size_t n, std::size_t max) {
    // The count travels in two bytes, so 0xFFFF is the limit even when max is larger; 65536 would
    // otherwise go out as 0.
    if (n > max || n > 0xFFFF) {
        ok = false;
        return;
    }
    U16(static_cast<uint16_t>(n));
}
void Writer::String(std::string_view s, std::size_t maxBytes) {
    // When the length is refused, ok is already false and the Put below adds nothing.
    Count(s.size(), maxBytes);
    Put(s.data(), s.size());
}
void Writer::Vec2(engine::Vec2 v) {
    F32(v.x);
    F32(v.y);
}
void Writer::Vec3(engine::Vec3 v) {
    F32(v.x);
    F32(v.y);
    F32(v.z);
}
void Writer::Bytes(std::span<const uint8_t> bytes) {
    Put(bytes.data(), bytes.size());
}
void Writer::Block(std::span<const uint8_t> bytes, std::size_t maxBytes) {
    if (bytes.size() > maxBytes || bytes.size() > 0xFFFFFFFFu) {
        ok = false;
        return;
    }
    U32(static_cast<uint32_t>(bytes.size()));
    Put(bytes.data(), bytes.size());
}

bool Reader::Take(void* out, std::size_t n) {
    // pos never passes the end, so the subtraction cannot wrap, whereas pos + n could for a huge
    // n. On failure the output is zeroed, because callers pass uninitialised variables and use
    // them without looking at the result.
    if (!ok || data.size() - pos < n) {
        ok = false;
        std::memset(out, 0, n);
        return false;
    }
    std::memcpy(out, data.data() + pos, n);
    pos += n;
    return true;
}

uint8_t Reader::U8() {
    uint8_t v;
    Take(&v, 1);
    return v;
}
uint16_t Reader::U16() {
    uint8_t b[2];
    Take(b, 2);
    return uint16_t(b[0] | (b[1] << 8));
}
uint32_t Reader::U32() {
    uint8_t b[4];
    Take(b, 4);
    // Each byte is widened before the shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}
uint64_t Reader::U64() {
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return lo | (hi << 32);
}
int16_t Reader::I16() {
    return static_cast<int16_t>(U16());
}
int32_t Reader::I32() {
    return static_cast<int32_t>(U32());
}
float Reader::F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) {
        ok = false;
        return 0;
    }
    return ok ? v : 0;
}
double Reader::F64() {
    const uint64_t bits = U64();
    double v;
    std::memcpy(&v, &bits, 8);
    if (!std::isfinite(v)) {
        ok = false;
        return 0;
    }
    // With only four bytes left, the low half is read and the high half is zero, which makes a
    // finite number; the ok test turns it into 0.
    return ok ? v : 0;
}
bool Reader::Bool() {
    const uint8_t v = U8();
    if (v > 1) ok = false;
    return ok && v == 1;
}
int32_t Reader::I32In(int32_t min, int32_t max) {
    const int32_t v = I32();
    // On failure the result is min, so even a caller that has not tested Ok yet holds a value
    // within the range.
    if (!ok || v < min || v > max) {
        ok = false;
        return min;
    }
    return v;
}
uint32_t Reader::U32In(uint32_t min, uint32_t max) {
    const uint32_t v = U32();
    if (!ok || v < min || v > max) {
        ok = false;
        return min;
    }
    return v;
}
float Reader::F32In(float min, float max) {
    const float v = F32();
    // NaN would pass both comparisons, but F32 has already failed on it.
    if (!ok || v < min || v > max) {
        ok = false;
        return min;
    }
    return v;
}
std::size_t Reader::Count(std::size_t max) {
    const std::size_t n = U16();
    if (!ok || n > max) {
        ok = false;
        return 0;
    }
    return n;
}
std::string Reader::String(std::size_t maxBytes) {
    const std::size_t n = Count(maxBytes);
    // The length is checked against the bytes left before the string is built, so a false length
    // cannot cause a read past the end.
    if (!ok || data.size() - pos < n) {
        ok = false;
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data.data() + pos), n);
    pos += n;
    return s;
}
engine::Vec2 Reader::Vec2() {
    engine::Vec2 v;
    v.x = F32();
    v.y = F32();
    // If a later part fails, the parts already read are dropped and the whole vector is the
    // default.
    return ok ? v : engine::Vec2{};
}
engine::Vec3 Reader::Vec3() {
    engine::Vec3 v;
    v.x = F32();
    v.y = F32();
    v.z = F32();
    return ok ? v : engine::Vec3{};
}
// The result is a view into the reader's input, not a copy, so it is valid only as long as those
// bytes are. Rest returns the same kind of view.
std::span<const uint8_t> Reader::Block(std::size_t maxBytes) {
    const uint32_t n = U32();
    if (!ok || n > maxBytes || data.size() - pos < n) {
        ok = false;
        return {};
    }
    auto out = data.subspan(pos, n);
    pos += n;
    return out;
}
std::span<const uint8_t> Reader::Rest() {
    if (!ok) return {};
    auto out = data.subspan(pos);
    pos = data.size();
    return out;
}

}  // namespace net

namespace net {

// Seven bits per byte, lowest first, with the top bit set while more follow. 300 goes out as AC
// 02: its low seven bits are 0x2C, marked with 0x80, and 2 remains.
void Writer::VarU32(uint32_t v) {
    while (v >= 0x80) {
        U8(uint8_t(v | 0x80));
        v >>= 7;
    }
    U8(uint8_t(v));
}

uint32_t Reader::VarU32() {
    uint32_t v = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = U8();
        if (!ok) return 0;
        // Four bytes carry 28 bits, so the fifth may add only four more. The limit also refuses a
        // continuation bit there, so no sixth byte is ever asked for.
        if (i == 4 && b > 0x0F) break;  // past 32 bits
        v |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    ok = false;
    return 0;
}

}  // namespace net
