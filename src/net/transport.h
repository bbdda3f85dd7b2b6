#pragma once
// What the network manager needs of a transport: listen or connect, send datagrams to a peer on
// one of two channels, and hand back what happened since the last step. The manager owns its
// transport and steps it from its own Step; no transport keeps state outside its object, so a
// host and a client (or two tests) live side by side in one process.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace net {

// A connection as the transport names it; 0 is never a peer.
using PeerId = uint32_t;

enum class Channel : uint8_t {
    Reliable = 0,    // reliable and ordered: commands, calls, variable changes, spawns
    Unreliable = 1,  // unreliable and sequenced (older than the newest are dropped): snapshots
};
inline constexpr int kChannelCount = 2;

struct TransportEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    PeerId peer = 0;
    Channel channel = Channel::Reliable;
    std::vector<uint8_t> data;
};

// Bytes of payload handed to and taken from the transport (its own headers not counted).
struct TransportStats {
    uint64_t bytesSent = 0;
    uint64_t bytesReceived = 0;
    uint64_t packetsSent = 0;
    uint64_t packetsReceived = 0;
};

class Transport {
  public:
    virtual ~Transport() = default;
    // Accepts connections on port (0: any free port, see BoundPort) for at most maxPeers peers.
    // False with a reason when it cannot (the port is taken).
    virtual bool Listen(uint16_t port, int maxPeers, std::string& error) = 0;
    // Starts connecting to address:port; a Connected event follows once the other side answers.
    // False with a reason when it cannot even start (an address that does not resolve).
    virtual bool Connect(const std::string& address, uint16_t port, std::string& error) = 0;
    // The port listened on, once Listen succeeded.
    virtual uint16_t BoundPort() const = 0;
    virtual void Send(PeerId peer, Channel channel, std::span<const uint8_t> bytes) = 0;
    // Drops the peer; a Disconnected event follows (a later step).
    virtual void Disconnect(PeerId peer) = 0;
    // Sends what is queued, takes in what arrived; appends this step's events to out.
    virtual void Step(double dt, std::vector<TransportEvent>& out) = 0;
    // Puts what Send queued on the wire now rather than at the next Step (a frame later), so a
    // snapshot leaves in the frame that made it.
    virtual void Flush() {}
    // Ends every connection and stops listening; no events follow.
    virtual void Close() = 0;
    virtual TransportStats Stats() const = 0;
};

// ENet over UDP: channel 0 reliable ordered, channel 1 unreliable sequenced. A peer that is not
// heard from for timeoutSeconds is disconnected.
std::unique_ptr<Transport> MakeEnetTransport(double timeoutSeconds = 5.0);

}  // namespace net
