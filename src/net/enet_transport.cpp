// The ENet transport. ENet keeps its own clock for resends and timeouts; Step services the host
// without waiting, so the frame that steps it is never held up by the network.
#include <enet/enet.h>

#include <map>
#include <mutex>

#include "net/transport.h"

namespace net {
namespace {

// ENet's set-up is for the whole process, so it runs once however many transports are made, even
// from several threads.
void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

// Maps ENet's peers to ids of its own. Listen or Connect opens the host, Send and Disconnect queue
// work on it, and Step collects what has happened as events. Each peer's id is kept both in peers
// and in the peer's user data, and the two must be set and cleared together.
class EnetTransport final : public Transport {
  public:
    explicit EnetTransport(double timeoutSeconds) : timeoutMs(uint32_t(timeoutSeconds * 1000)) {
        InitialiseOnce();
    }
    ~EnetTransport() override { Close(); }

    bool Listen(uint16_t port, int maxPeers, std::string& error) override {
        // One transport holds one host, so listening or connecting again first drops the earlier
        // host with its peers.
        Close();
        ENetAddress address{};
        address.host = ENET_HOST_ANY;
        address.port = port;
        host = enet_host_create(&address, std::size_t(maxPeers), kChannelCount, 0, 0);
        if (!host) {
            error = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
            return false;
        }
        ENetAddress bound{};
        // The port is asked back from the socket because with port 0 the system picks a free one.
        if (enet_socket_get_address(host->socket, &bound) == 0) boundPort = bound.port;
        return true;
    }

    bool Connect(const std::string& address, uint16_t port, std::string& error) override {
        Close();
        ENetAddress target{};
        // Looking up a host name can block until the resolver answers.
        if (enet_address_set_host(&target, address.c_str()) != 0) {
            error = "cannot find the address \"" + address + "\"";
            return false;
        }
        target.port = port;
        // No address and a single peer slot: this host only connects out and takes no incoming
        // connections.
        host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
        if (!host) {
            error = "cannot open a network socket";
            return false;
        }
        ENetPeer* peer = enet_host_connect(host, &target, kChannelCount, 0);
        if (!peer) {
            error = "cannot start connecting to " + address;
            Close();
            return false;
        }
        // The id is given before the connection is up, so the Connected event, or the Disconnected
        // one if the attempt fails, carries the same id. Returning true only means that the
        // attempt has begun.
        Track(peer);
        return true;
    }

    uint16_t BoundPort() const override { return boundPort; }

    void Send(PeerId id, Channel channel, std::span<const uint8_t> bytes) override {
        auto it = peers.find(id);
        // A message to an unknown or departed peer is dropped silently.
        if (it == peers.end() || !host) return;
        const uint32_t flags = channel == Channel::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0;
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
        if (!packet) return;
        // ENet takes over the packet only when the send succeeds; on failure, as with a peer that
        // is not connected yet, it must be destroyed here.
        if (enet_peer_send(it->second, static_cast<uint8_t>(channel), packet) < 0) {
            enet_packet_destroy(packet);
            return;
        }
        // Counts the payload handed to ENet, without its headers or resends.
        stats.bytesSent += bytes.size();
        stats.packetsSent += 1;
    }

    void Disconnect(PeerId id) override {
        auto it = peers.find(id);
        if (it == peers.end()) return;
        // What is queued (a refusal's reason) still goes out first.
        enet_peer_disconnect_later(it->second, 0);
        // The peer stays in peers until ENet reports the disconnect, and what it sends meanwhile
        // is ignored in Step.
        closing[id] = true;
    }

    void Flush() override {
        if (host) enet_host_flush(host);
    }

    void Step(double /*dt*/, std::vector<TransportEvent>& out) override {
        if (!host) return;
        ENetEvent event;
        // A timeout of 0 returns at once, and the loop goes on until no event is waiting.
        while (host && enet_host_service(host, &event, 0) > 0) {
            switch (event.type) {
                case ENET_EVENT_TYPE_CONNECT: {
                    const PeerId id = Track(event.peer);
                    out.push_back({TransportEvent::Kind::Connected, id, Channel::Reliable, {}});
                    break;
                }
                case ENET_EVENT_TYPE_DISCONNECT: {
                    const PeerId id = IdOf(event.peer);
                    // An id of 0 means the peer has no entry, so there is nothing to report.
                    if (id != 0) {
                        peers.erase(id);
                        closing.erase(id);
                        // ENet reuses its peer slots. Without this, the next connection in the
                        // slot would be given the old id by Track.
                        event.peer->data = nullptr;
                        out.push_back(
                            {TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                    }
                    break;
                }
                case ENET_EVENT_TYPE_RECEIVE: {
                    const PeerId id = IdOf(event.peer);
                    // The channel is checked before it is cast, so the event never holds a value
                    // outside the enum.
                    if (id != 0 && !closing.count(id) && event.channelID < kChannelCount) {
                        TransportEvent e;
                        e.kind = TransportEvent::Kind::Received;
                        e.peer = id;
                        e.channel = static_cast<Channel>(event.channelID);
                        // The bytes are copied because the packet is destroyed below, which must
                        // also happen for ignored messages.
                        e.data.assign(event.packet->data,
                                      event.packet->data + event.packet->dataLength);
                        stats.bytesReceived += e.data.size();
                        stats.packetsReceived += 1;
                        out.push_back(std::move(e));
                    }
                    enet_packet_destroy(event.packet);
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
        if (!host) return;
        // ENet's own timeout backs off between resends and may only notice a dead link well past
        // its limit; a connected peer (ENet pings it twice a second) heard nothing from for the
        // timeout is gone.
        std::vector<PeerId> silent;
        for (const auto& [id, peer] : peers) {
            if (peer->state == ENET_PEER_STATE_CONNECTED &&
                Elapsed(host->serviceTime, peer->lastReceiveTime) > timeoutMs) {
                // Collected first and removed afterwards, since erasing from the map inside this
                // loop would invalidate its iterator.
                silent.push_back(id);
            }
        }
        for (PeerId id : silent) {
            ENetPeer* peer = peers[id];
            peer->data = nullptr;
            // A reset tells the other side nothing and raises no ENet event, so the Disconnected
            // event is added by hand below.
            enet_peer_reset(peer);
            peers.erase(id);
            closing.erase(id);
            out.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
        }
        enet_host_flush(host);
    }

    // Tells each peer at once and raises no Disconnected events for them. The pointers in peers
    // belong to the host, so the map is emptied before the host is destroyed. Without a host it
    // does nothing, so it can be called repeatedly. The counters and nextId carry on, so a later
    // host does not reuse earlier ids.
    void Close() override {
        if (!host) return;
        for (auto& [id, peer] : peers) {
            enet_peer_disconnect_now(peer, 0);
            peer->data = nullptr;
        }
        peers.clear();
        closing.clear();
        enet_host_flush(host);
        enet_host_destroy(host);
        host = nullptr;
        boundPort = 0;
    }

    TransportStats Stats() const override { return stats; }

  private:
    // Returns the id the peer already has or gives it the next one, so calling it in Connect and
    // again on the connect event is harmless.
    PeerId Track(ENetPeer* peer) {
        PeerId id = IdOf(peer);
        if (id == 0) {
            id = nextId++;
            // The id itself is kept in the peer's user data (never a pointer of ours).
            peer->data = reinterpret_cast<void*>(uintptr_t(id));
            peers[id] = peer;
        }
        // The 0 keeps ENet's default resend limit; the shortest and longest timeouts are both set
        // to ours.
        enet_peer_timeout(peer, 0, timeoutMs, timeoutMs);
        return id;
    }
    // Milliseconds from then to now on ENet's clock, which wraps.
    static uint32_t Elapsed(uint32_t now, uint32_t then) {
        // Unsigned subtraction survives the wrap: from 4294967291 to 5 is 10. If then is slightly
        // ahead of now, the difference is huge and counts as 0, so a peer just heard from is not
        // taken for silent.
        return now - then < 86400000u ? now - then : 0;
    }
    static PeerId IdOf(ENetPeer* peer) {
        // Empty user data reads as 0, which is why nextId starts at 1.
        return peer ? PeerId(reinterpret_cast<uintptr_t>(peer->data)) : 0;
    }

    ENetHost* host = nullptr;
    uint16_t boundPort = 0;
    uint32_t timeoutMs;
    PeerId nextId = 1;
    std::map<PeerId, ENetPeer*> peers;
    // Peers asked to disconnect but not yet gone; only the presence of the key is looked at.
    std::map<PeerId, bool> closing;
    TransportStats stats;
};

}  // namespace

// No socket is opened until Listen or Connect is called on the result.
std::unique_ptr<Transport> MakeEnetTransport(double timeoutSeconds) {
    return std::make_unique<EnetTransport>(timeoutSeconds);
}

}  // namespace net
