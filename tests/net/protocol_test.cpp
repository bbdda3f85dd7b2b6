/*
 * Exercises the wire format at two levels: batches of typed messages, and the handshake that
 * carries protocol and game versions. The batch tests write with AppendMessage and read back
 * through ForEachMessage, which must check the complete batch before its first callback. The
 * handshake tests pass EncodeHello's bytes to DecodeHello and the result to RefusalFor, where an
 * empty result means the peer is accepted.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using net::MessageType;

TEST(NetProtocol, ABatchDeliversItsMessagesInOrder) {
    std::vector<uint8_t> batch;
    // The second body is empty because a message without payload is valid and must still be
    // delivered.
    const std::vector<uint8_t> a{1, 2, 3}, b{};
    ASSERT_TRUE(net::AppendMessage(batch, MessageType::Command, a));
    ASSERT_TRUE(net::AppendMessage(batch, MessageType::SceneReady, b));
    std::vector<std::pair<MessageType, std::vector<uint8_t>>> seen;
    EXPECT_TRUE(net::ForEachMessage(batch, [&](MessageType t, std::span<const uint8_t> body) {
        // A span has no equality operator, so the bytes are copied into a vector for the
        // comparisons below.
        seen.emplace_back(t, std::vector<uint8_t>(body.begin(), body.end()));
    }));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, MessageType::Command);
    EXPECT_EQ(seen[0].second, a);
    EXPECT_EQ(seen[1].first, MessageType::SceneReady);
    EXPECT_TRUE(seen[1].second.empty());
}

TEST(NetProtocol, ABrokenBatchDeliversNothing) {
    std::vector<uint8_t> good;
    net::AppendMessage(good, MessageType::Command, std::vector<uint8_t>{1, 2});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> thenCut = good;
    // The length bytes 5 and 0 announce more than the single body byte that follows.
    thenCut.insert(thenCut.end(), {uint8_t(MessageType::Call), 5, 0, 1});
    std::vector<uint8_t> thenUnknown = good;
    thenUnknown.insert(thenUnknown.end(), {200, 0, 0});
    const std::vector<Case> cases = {
        {"empty", {}},
        {"a header cut short", {uint8_t(MessageType::Command), 1}},
        {"type 0", {0, 0, 0}},
        {"a type past the last", {net::kLastMessageType + 1, 0, 0}},
        {"a good message, then one whose length runs past the end", thenCut},
        {"a good message, then an unknown type", thenUnknown},
        {"an ENet-like or HTTP greeting", {'G', 'E', 'T', ' ', '/'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int visited = 0;
        EXPECT_FALSE(net::ForEachMessage(
            c.bytes, [&](MessageType, std::span<const uint8_t>) { ++visited; }));
        // Zero also holds for the two cases that begin with a good message, so a caller has no
        // half-applied batch to undo.
        EXPECT_EQ(visited, 0);
    }
}

TEST(NetProtocol, HandshakeComesBackAndIsCheckedAgainstOurVersions) {
    net::Hello hello;
    hello.gameVersion = "1.2.0";
    const auto bytes = net::EncodeHello(hello);
    const auto back = net::DecodeHello(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->protocolVersion, net::kProtocolVersion);
    EXPECT_EQ(back->gameVersion, "1.2.0");
    EXPECT_FALSE(net::RefusalFor(*back, "1.2.0"));

    // The text must quote the peer's 1.2.0, not the 1.3.0 passed in as ours.
    const auto gameMismatch = net::RefusalFor(*back, "1.3.0");
    ASSERT_TRUE(gameMismatch);
    EXPECT_NE(gameMismatch->find("game version 1.2.0"), std::string::npos) << *gameMismatch;

    net::Hello old = hello;
    // The game version still matches, so the protocol number alone causes the refusal.
    old.protocolVersion = net::kProtocolVersion + 1;
    const auto protocolMismatch = net::RefusalFor(old, "1.2.0");
    ASSERT_TRUE(protocolMismatch);
    EXPECT_NE(protocolMismatch->find("protocol version"), std::string::npos);
}

TEST(NetProtocol, AnythingButOurHandshakeIsNotOne) {
    net::Hello hello;
    hello.gameVersion = "1";
    std::vector<uint8_t> wrongMagic = net::EncodeHello(hello);
    wrongMagic[0] ^= 0xFF;
    std::vector<uint8_t> trailing = net::EncodeHello(hello);
    trailing.push_back(0);
    std::vector<uint8_t> cut = net::EncodeHello(hello);
    cut.pop_back();
    net::Hello longVersion;
    // One byte above the limit: the encoder still returns bytes, and the decoder has to reject
    // them.
    longVersion.gameVersion = std::string(net::kMaxGameVersionBytes + 1, '9');
    for (const auto& bytes : {wrongMagic, trailing, cut, net::EncodeHello(longVersion)}) {
        EXPECT_FALSE(net::DecodeHello(bytes));
    }
}

}  // namespace
