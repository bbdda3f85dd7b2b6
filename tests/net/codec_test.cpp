/*
 * Pins down what net::Writer and net::Reader owe each other: values come back in the order they
 * were written, and a read that breaks a bound fails the reader for good. The tests make bytes
 * with a Writer or by hand, read them, and then ask the reader for its state. Ok tells whether the
 * reads so far succeeded; Finish also demands that no bytes are left over.
 */
#include "net/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using net::Reader;
using net::Writer;

TEST(NetCodec, EveryTypeComesBackAsWritten) {
    Writer w;
    w.U8(200);
    w.U16(65000);
    w.U32(4000000000u);
    w.U64(0x0123456789ABCDEFull);
    w.I16(-30000);
    w.I32(-2000000000);
    w.F32(-1.5f);
    w.F64(1e300);
    w.Bool(true);
    // The three values cover different encoded lengths at seven bits a byte: 0 takes one byte, 300
    // (2 * 128 + 44) takes two and the largest 32-bit value takes five.
    w.VarU32(0);
    w.VarU32(300);
    w.VarU32(0xFFFFFFFFu);
    w.String("Trench_3");
    w.Vec2({1, -2});
    w.Vec3({3, 4, -5});
    const std::vector<uint8_t> block{9, 8, 7};
    w.Block(block);
    ASSERT_TRUE(w.Ok());

    // The reads must follow the order of the writes above exactly, since the reader is told by
    // each call which type comes next.
    Reader r(w.Data());
    EXPECT_EQ(r.U8(), 200);
    EXPECT_EQ(r.U16(), 65000);
    EXPECT_EQ(r.U32(), 4000000000u);
    EXPECT_EQ(r.U64(), 0x0123456789ABCDEFull);
    EXPECT_EQ(r.I16(), -30000);
    EXPECT_EQ(r.I32(), -2000000000);
    EXPECT_EQ(r.F32(), -1.5f);
    EXPECT_EQ(r.F64(), 1e300);
    EXPECT_TRUE(r.Bool());
    EXPECT_EQ(r.VarU32(), 0u);
    EXPECT_EQ(r.VarU32(), 300u);
    EXPECT_EQ(r.VarU32(), 0xFFFFFFFFu);
    EXPECT_EQ(r.String(), "Trench_3");
    EXPECT_EQ(r.Vec2(), (engine::Vec2{1, -2}));
    EXPECT_EQ(r.Vec3(), (engine::Vec3{3, 4, -5}));
    const auto back = r.Block();
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end()), block);
    EXPECT_TRUE(r.Finish());
}

// Bytes a hostile or broken peer could send, and the read that must refuse them.
struct BadInput {
    const char* what;
    std::vector<uint8_t> bytes;
    // Its return value is dropped; the test judges the read only by the state it leaves in the
    // reader.
    std::function<void(Reader&)> read;
};

// Runs the given writes on a fresh Writer and hands over its bytes, for cases whose input is well
// formed but breaks a limit that only the read sets.
std::vector<uint8_t> Bytes(std::function<void(Writer&)> write) {
    Writer w;
    write(w);
    return w.Take();
}

TEST(NetCodec, ReadsPastTheirBoundsFailAndStayFailed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Input that is cut short or badly encoded is spelled out by hand. The string {5, 0, 'a', 'b'}
    // announces five bytes in a two-byte length and brings two; the block announces ten in a
    // four-byte length and also brings two. In the varint past 32 bits, four bytes supply 28 bits,
    // so the fifth may add four, but 0x1F sets a fifth one. The counts are written with a higher
    // limit than the read allows, so that the refusal comes from the reader.
    const std::vector<BadInput> cases = {
        {"an empty message for a byte", {}, [](Reader& r) { r.U8(); }},
        {"three bytes for a 32-bit int", {1, 2, 3}, [](Reader& r) { r.U32(); }},
        {"seven bytes for a 64-bit int", {1, 2, 3, 4, 5, 6, 7}, [](Reader& r) { r.U64(); }},
        {"a bool of 2", {2}, [](Reader& r) { r.Bool(); }},
        {"a NaN real", Bytes([&](Writer& w) { w.F32(nan); }), [](Reader& r) { r.F32(); }},
        {"an infinite real", Bytes([&](Writer& w) { w.F32(inf); }), [](Reader& r) { r.F32(); }},
        {"an infinite double", Bytes([&](Writer& w) { w.F64(-double(inf)); }),
         [](Reader& r) { r.F64(); }},
        {"a NaN inside a vector", Bytes([&](Writer& w) {
             // Only the middle component is bad, so checking the first one alone would let this
             // through.
             w.Vec3({1, nan, 2});
         }),
         [](Reader& r) { r.Vec3(); }},
        {"an int above its range", Bytes([](Writer& w) { w.I32(8); }),
         [](Reader& r) { r.I32In(0, 7); }},
        {"an int below its range", Bytes([](Writer& w) { w.I32(-1); }),
         [](Reader& r) { r.I32In(0, 7); }},
        {"an unsigned above its range", Bytes([](Writer& w) { w.U32(11); }),
         [](Reader& r) { r.U32In(1, 10); }},
        {"a real above its range", Bytes([](Writer& w) { w.F32(10.5f); }),
         [](Reader& r) { r.F32In(-10, 10); }},
        {"a string longer than its most", Bytes([](Writer& w) { w.String("abcdef"); }),
         [](Reader& r) { r.String(5); }},
        {"a string cut short", {5, 0, 'a', 'b'}, [](Reader& r) { r.String(); }},
        {"a count above its most", Bytes([](Writer& w) { w.Count(9, 100); }),
         [](Reader& r) { r.Count(8); }},
        {"a block longer than what is left", {10, 0, 0, 0, 1, 2}, [](Reader& r) { r.Block(); }},
        {"a block longer than its most", Bytes([](Writer& w) { w.Block(std::vector<uint8_t>(9)); }),
         [](Reader& r) { r.Block(8); }},
        {"a varint of six bytes",
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x01},
         [](Reader& r) { r.VarU32(); }},
        {"a varint past 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, [](Reader& r) { r.VarU32(); }},
        {"a varint cut short", {0x80}, [](Reader& r) { r.VarU32(); }},
        {"a list longer than its most",
         Bytes([](Writer& w) { w.Count(net::kMaxListCount + 1, 0xFFFF); }),
         [](Reader& r) { net::Codec<std::vector<float>>::Read(r); }},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        Reader r(c.bytes);
        c.read(r);
        EXPECT_FALSE(r.Ok());
        EXPECT_FALSE(r.Finish());
        // Failure also gives up the unread bytes: the block case still has two after its length,
        // yet nothing remains.
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(NetCodec, AFailedReaderReadsNothingMore) {
    Writer w;
    w.I32(99);
    w.Bool(true);
    w.String("Trench_0");
    Reader r(w.Data());
    // 99 is outside 0 to 7, though its four bytes are well formed, so the bool and string behind
    // it are intact and only the failed state holds them back.
    r.I32In(0, 7);
    EXPECT_FALSE(r.Bool()) << "the good bool after the bad int is not handed out";
    EXPECT_EQ(r.String(), "");
    EXPECT_FALSE(r.Ok());
}

TEST(NetCodec, TrailingBytesMakeAMalformedMessage) {
    // The low byte comes first, so the first four bytes read as 1 and the 9 is left over. That
    // breaks no read, which is why Ok holds and only Finish refuses.
    const std::vector<uint8_t> bytes{1, 0, 0, 0, 9};
    Reader r(bytes);
    EXPECT_EQ(r.U32(), 1u);
    EXPECT_TRUE(r.Ok());
    EXPECT_FALSE(r.Finish());
}

TEST(NetCodec, ValuesAtTheirBoundsAreAccepted) {
    Writer w;
    w.I32(0);
    w.I32(7);
    w.String("abcde");
    w.Count(8, 8);
    w.F32(-10);
    Reader r(w.Data());
    // Limits are inclusive at both ends: 0 and 7 pass here, while -1 and 8 are refused above.
    EXPECT_EQ(r.I32In(0, 7), 0);
    EXPECT_EQ(r.I32In(0, 7), 7);
    EXPECT_EQ(r.String(5), "abcde");
    EXPECT_EQ(r.Count(8), 8u);
    EXPECT_EQ(r.F32In(-10, 10), -10.0f);
    EXPECT_TRUE(r.Finish());
}

TEST(NetCodec, AWriterRefusesWhatItsReaderWouldRefuse) {
    Writer longString;
    longString.String(std::string(net::kMaxStringBytes + 1, 'x'));
    EXPECT_FALSE(longString.Ok());

    Writer bigCount;
    // The second argument is the highest count the writer accepts, so 5 against 4 fails.
    bigCount.Count(5, 4);
    EXPECT_FALSE(bigCount.Ok());

    Writer oversize;
    // Just over half the limit: one chunk fits and two do not. With a limit of 1000, each would be
    // 501 bytes and both together 1002.
    const std::vector<uint8_t> chunk(net::kMaxMessageBytes / 2 + 1);
    oversize.Bytes(chunk);
    EXPECT_TRUE(oversize.Ok());
    oversize.Bytes(chunk);
    EXPECT_FALSE(oversize.Ok());
    // The refused chunk must not have pushed the buffer past the limit either.
    EXPECT_LE(oversize.Size(), net::kMaxMessageBytes);
}

TEST(NetCodec, ListsComeBackWholeOrNotAtAll) {
    const std::vector<engine::Vec3> points{{1, 2, 3}, {4, 5, 6}};
    Writer w;
    net::Codec<std::vector<engine::Vec3>>::Write(w, points);
    Reader good(w.Data());
    EXPECT_EQ(net::Codec<std::vector<engine::Vec3>>::Read(good), points);
    EXPECT_TRUE(good.Finish());

    // Losing one byte damages only the last point. The first is still whole, but the read returns
    // an empty list rather than a partial one.
    std::vector<uint8_t> cut = w.Data();
    cut.pop_back();
    Reader bad(cut);
    EXPECT_TRUE(net::Codec<std::vector<engine::Vec3>>::Read(bad).empty());
    EXPECT_FALSE(bad.Ok());
}

}  // namespace
