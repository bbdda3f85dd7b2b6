#pragma once
// The layer's own wire format. A datagram is a batch of messages, each a type byte, a 16-bit
// length and its body; a batch whose framing does not add up is dropped whole. The first message
// a client sends is the handshake (a magic word, the protocol version, the game version); the
// host answers with a welcome or a refusal that gives the reason.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/codec.h"

namespace net {

inline constexpr uint32_t kProtocolMagic = 0x4E4C4D4E;  // "NMLN"
inline constexpr uint16_t kProtocolVersion = 1;
inline constexpr std::size_t kMaxGameVersionBytes = 32;
inline constexpr std::size_t kMaxReasonBytes = 200;
inline constexpr std::size_t kMaxSceneNameBytes = 64;

enum class MessageType : uint8_t {
    Hello = 1,        // client: magic, protocol version, game version
    Welcome = 2,      // host: protocol version, the client's connection number
    Refuse = 3,       // host: the reason
    SceneChange = 4,  // host: scene name, scene serial
    SceneReady = 5,   // client: scene serial, once loaded
    Spawn = 6,        // host: one object with its whole state
    Despawn = 7,      // host: network id
    Command = 8,      // client: network id, component, command, arguments
    Call = 9,         // host: network id, component, call, arguments
    Vars = 10,        // host: network id, component, mask of changed variables, their values
    Snapshot = 11,    // host: tick, then changed positions and animation states
};
inline constexpr uint8_t kLastMessageType = static_cast<uint8_t>(MessageType::Snapshot);

// Appends one framed message to a batch; false (nothing appended) when the body is too long.
bool AppendMessage(std::vector<uint8_t>& batch, MessageType type, std::span<const uint8_t> body);
// Calls visit for every message of a batch in order; false, with nothing visited, when the framing
// is broken (a length past the end, an unknown type, an empty batch).
bool ForEachMessage(std::span<const uint8_t> batch,
                    const std::function<void(MessageType, std::span<const uint8_t>)>& visit);

struct Hello {
    uint16_t protocolVersion = kProtocolVersion;
    std::string gameVersion;
};
std::vector<uint8_t> EncodeHello(const Hello& hello);
// The body of a Hello message; nothing when it is not one (another protocol's bytes included).
std::optional<Hello> DecodeHello(std::span<const uint8_t> body);
// Why a host speaking ours refuses this hello, or nothing when it accepts it.
std::optional<std::string> RefusalFor(const Hello& hello, std::string_view ourGameVersion);

}  // namespace net
