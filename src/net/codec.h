#pragma once
// The bounded message codec every network message is written and read with. Values are little
// endian and fixed width; strings and lists carry their length and have a most length the reader
// enforces. Every read is checked: a read past the end, a length past its most, a value outside
// the range asked for or a non-finite real makes the reader fail, and once failed every later read
// returns a default and the message is dropped by whoever decodes it. Nothing read from the wire is
// trusted before Ok() (or Finish()) says so.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace net {

// The largest message the layer sends or accepts, in bytes.
inline constexpr std::size_t kMaxMessageBytes = 64 * 1024;
// The default most length of a string argument or variable.
inline constexpr std::size_t kMaxStringBytes = 256;
// The default most count of a list argument or variable.
inline constexpr std::size_t kMaxListCount = 256;

class Writer {
  public:
    void U8(uint8_t v);
    void U16(uint16_t v);
    void U32(uint32_t v);
    void U64(uint64_t v);
    void I16(int16_t v);
    void I32(int32_t v);
    void F32(float v);
    void F64(double v);
    // 1 to 5 bytes, small values short (ids, gaps between ids).
    void VarU32(uint32_t v);
    void Bool(bool v) { U8(v ? 1 : 0); }
    // A count below max (the reader checks the same max); a larger count fails the writer.
    void Count(std::size_t n, std::size_t max);
    // A string of at most maxBytes; a longer one fails the writer (it is never cut silently).
    void String(std::string_view s, std::size_t maxBytes = kMaxStringBytes);
    void Vec2(engine::Vec2 v);
    void Vec3(engine::Vec3 v);
    // Raw bytes with no length (the reader takes the rest with Rest()).
    void Bytes(std::span<const uint8_t> bytes);
    // A length-prefixed block of bytes of at most maxBytes.
    void Block(std::span<const uint8_t> bytes, std::size_t maxBytes = kMaxMessageBytes);

    // False once something did not fit (a string or count past its most, a message past
    // kMaxMessageBytes); a failed writer's bytes must not be sent.
    bool Ok() const { return ok; }
    const std::vector<uint8_t>& Data() const { return data; }
    std::vector<uint8_t> Take() { return std::move(data); }
    std::size_t Size() const { return data.size(); }

  private:
    void Put(const void* bytes, std::size_t n);
    std::vector<uint8_t> data;
    bool ok = true;
};

class Reader {
  public:
    explicit Reader(std::span<const uint8_t> bytes) : data(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    uint64_t U64();
    int16_t I16();
    int32_t I32();
    // Fails on NaN and infinities: no real from the wire is ever not finite.
    float F32();
    double F64();
    // At most 5 bytes; a longer or overflowing one fails.
    uint32_t VarU32();
    // Only 0 and 1 are bools.
    bool Bool();
    // An integer in [min, max]; anything else fails the reader.
    int32_t I32In(int32_t min, int32_t max);
    uint32_t U32In(uint32_t min, uint32_t max);
    // A real in [min, max].
    float F32In(float min, float max);
    std::size_t Count(std::size_t max);
    std::string String(std::size_t maxBytes = kMaxStringBytes);
    engine::Vec2 Vec2();
    engine::Vec3 Vec3();
    std::span<const uint8_t> Block(std::size_t maxBytes = kMaxMessageBytes);
    // Everything not read yet.
    std::span<const uint8_t> Rest();

    // Marks the message bad (a caller's own check failed).
    void Fail() { ok = false; }
    bool Ok() const { return ok; }
    bool AtEnd() const { return pos == data.size(); }
    std::size_t Remaining() const { return ok ? data.size() - pos : 0; }
    // Ok and every byte read: trailing bytes are a malformed message too.
    bool Finish() const { return ok && AtEnd(); }

  private:
    bool Take(void* out, std::size_t n);
    std::span<const uint8_t> data;
    std::size_t pos = 0;
    bool ok = true;
};

// How a value of type T goes on the wire; commands, calls and synchronised variables of these
// types are coded without further work. A string or list past the defaults above fails.
template <class T>
struct Codec;

template <>
struct Codec<bool> {
    static void Write(Writer& w, bool v) { w.Bool(v); }
    static bool Read(Reader& r) { return r.Bool(); }
};
template <>
struct Codec<uint8_t> {
    static void Write(Writer& w, uint8_t v) { w.U8(v); }
    static uint8_t Read(Reader& r) { return r.U8(); }
};
template <>
struct Codec<int32_t> {
    static void Write(Writer& w, int32_t v) { w.I32(v); }
    static int32_t Read(Reader& r) { return r.I32(); }
};
template <>
struct Codec<uint32_t> {
    static void Write(Writer& w, uint32_t v) { w.U32(v); }
    static uint32_t Read(Reader& r) { return r.U32(); }
};
template <>
struct Codec<float> {
    static void Write(Writer& w, float v) { w.F32(v); }
    static float Read(Reader& r) { return r.F32(); }
};
template <>
struct Codec<double> {
    static void Write(Writer& w, double v) { w.F64(v); }
    static double Read(Reader& r) { return r.F64(); }
};
template <>
struct Codec<std::string> {
    static void Write(Writer& w, const std::string& v) { w.String(v); }
    static std::string Read(Reader& r) { return r.String(); }
};
template <>
struct Codec<engine::Vec2> {
    static void Write(Writer& w, engine::Vec2 v) { w.Vec2(v); }
    static engine::Vec2 Read(Reader& r) { return r.Vec2(); }
};
template <>
struct Codec<engine::Vec3> {
    static void Write(Writer& w, engine::Vec3 v) { w.Vec3(v); }
    static engine::Vec3 Read(Reader& r) { return r.Vec3(); }
};
template <class T>
struct Codec<std::vector<T>> {
    static void Write(Writer& w, const std::vector<T>& v) {
        w.Count(v.size(), kMaxListCount);
        for (const T& item : v) Codec<T>::Write(w, item);
    }
    static std::vector<T> Read(Reader& r) {
        const std::size_t n = r.Count(kMaxListCount);
        std::vector<T> out;
        for (std::size_t i = 0; i < n && r.Ok(); ++i) out.push_back(Codec<T>::Read(r));
        if (!r.Ok()) out.clear();
        return out;
    }
};

}  // namespace net
