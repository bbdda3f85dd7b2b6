/*
 * Frames message bodies into batches, walks such batches again, and builds, reads and judges the
 * handshake. AppendMessage and ForEachMessage share a three-byte header (type, then length with
 * the low byte first), so a change to one needs the same change in the other. DecodeHello yields
 * the Hello that RefusalFor judges.
 */
#include "net/protocol.h"

namespace net {

bool AppendMessage(std::vector<uint8_t>& batch, MessageType type, std::span<const uint8_t> body) {
    // Both limits are tested before the first push, so a refused message leaves the batch as it
    // was. The header counts too: 10 bytes batched plus a 5-byte body need 18.
    if (body.size() > 0xFFFF || batch.size() + 3 + body.size() > kMaxMessageBytes) return false;
    batch.push_back(static_cast<uint8_t>(type));
    batch.push_back(uint8_t(body.size()));
    batch.push_back(uint8_t(body.size() >> 8));
    batch.insert(batch.end(), body.begin(), body.end());
    return true;
}

bool ForEachMessage(std::span<const uint8_t> batch,
                    const std::function<void(MessageType, std::span<const uint8_t>)>& visit) {
    if (batch.empty() || batch.size() > kMaxMessageBytes) return false;
    // Check the whole framing first, so a broken batch delivers nothing at all.
    std::size_t pos = 0;
    while (pos < batch.size()) {
        if (batch.size() - pos < 3) return false;
        const uint8_t type = batch[pos];
        if (type == 0 || type > kLastMessageType) return false;
        const std::size_t len = batch[pos + 1] | (std::size_t(batch[pos + 2]) << 8);
        // Subtracting cannot wrap here, since at least three bytes remain; a zero-length body
        // passes.
        if (batch.size() - pos - 3 < len) return false;
        pos += 3 + len;
    }
    pos = 0;
    while (pos < batch.size()) {
        const std::size_t len = batch[pos + 1] | (std::size_t(batch[pos + 2]) << 8);
        visit(static_cast<MessageType>(batch[pos]), batch.subspan(pos + 3, len));
        pos += 3 + len;
    }
    return true;
}

std::vector<uint8_t> EncodeHello(const Hello& hello) {
    Writer w;
    w.U32(kProtocolMagic);
    w.U16(hello.protocolVersion);
    w.String(hello.gameVersion, kMaxGameVersionBytes);
    return w.Take();
}

std::optional<Hello> DecodeHello(std::span<const uint8_t> body) {
    Reader r(body);
    if (r.U32() != kProtocolMagic) return std::nullopt;
    Hello hello;
    hello.protocolVersion = r.U16();
    hello.gameVersion = r.String(kMaxGameVersionBytes);
    if (!r.Finish()) return std::nullopt;
    return hello;
}

std::optional<std::string> RefusalFor(const Hello& hello, std::string_view ourGameVersion) {
    if (hello.protocolVersion != kProtocolVersion) {
        return "protocol version " + std::to_string(hello.protocolVersion) +
               " is not this host's " + std::to_string(kProtocolVersion);
    }
    // Exact text comparison, so "1.0" and "1.00" differ. A peer wrong in both versions gets the
    // protocol reason.
    if (hello.gameVersion != ourGameVersion) {
        return "game version " + hello.gameVersion + " is not this host's " +
               std::string(ourGameVersion);
    }
    return std::nullopt;
}

}  // namespace net
