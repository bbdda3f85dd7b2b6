/*
 * Simulates a datagram network in memory and runs a connection protocol with a reliable and an
 * unreliable channel over it. A MemoryTransport hands datagrams to MemoryNetwork::SendDatagram,
 * which decides their fate and queues them in inFlight; Advance moves the clock and passes those
 * due to the receiver's Deliver, which fills its inbox. The receiver's next Step turns the inbox
 * into events and then handles resends, pings and timeouts. A test therefore alternates Advance on
 * the network with Step on each transport, and all of them share the network's clock.
 */
#include "net/memory_transport.h"

#include <algorithm>

#include "net/codec.h"

namespace net {

// What the network knows of a transport: a place to hand datagrams to. It is held by plain
// pointer, so a transport has to unregister before it is destroyed.
struct MemoryNetwork::Endpoint {
    virtual ~Endpoint() = default;
    virtual void Deliver(uint32_t from, std::vector<uint8_t> bytes) = 0;
};

namespace {

// The link's own datagrams.
enum Kind : uint8_t { kConnect = 1, kAccept, kReliable, kAck, kUnreliable, kBye, kPing };
// Age at which an unacknowledged reliable message, or an unanswered connect request, is sent
// again.
constexpr double kResendAfter = 0.2;
// Far below the 5 second timeout, so an idle link survives several lost pings in a row.
constexpr double kPingEvery = 0.5;
// A closing peer whose last reliable messages are still unacknowledged after this is cut anyway.
constexpr double kLingerAtMost = 2.0;

class MemoryTransport final : public Transport, public MemoryNetwork::Endpoint {
  public:
    explicit MemoryTransport(MemoryNetwork& network) : network(network) {
        address = network.Register(this);
    }
    ~MemoryTransport() override {
        // Close comes first because its goodbyes are sent from this address and it releases the
        // port while still registered.
        Close();
        network.Unregister(address);
    }

    bool Listen(uint16_t port, int maxPeers, std::string& error) override {
        Close();
        // Port 0 asks for any free port; BoundPort then tells which one was taken.
        if (port == 0) port = network.FreePort();
        if (!network.Bind(address, port)) {
            error = "cannot listen on port " + std::to_string(port) + " (is it in use?)";
            return false;
        }
        boundPort = port;
        listening = true;
        peerLimit = maxPeers;
        return true;
    }

    bool Connect(const std::string& host, uint16_t port, std::string& error) override {
        Close();
        if (host.empty()) {
            error = "cannot find the address \"\"";
            return false;
        }
        // Only the port selects the peer; the host text just has to be non-empty.
        const uint32_t to = network.AddressOfPort(port);
        // Nobody on that port: the connect requests go nowhere and the caller's timeout runs out.
        Conn& c = NewConn(to == 0 ? 0xFFFFFFFFu : to);
        // Nothing is sent yet. NewConn leaves lastSent far in the past, so the next Step sends the
        // first request, and success shows later as a Connected event.
        c.connecting = true;
        return true;
    }

    uint16_t BoundPort() const override { return boundPort; }

    void Send(PeerId peer, Channel channel, std::span<const uint8_t> bytes) override {
        Conn* c = Find(peer);
        if (!c || !c->established || c->closing) return;
        // Counts payload once per Send; headers, resends, acknowledgements and pings are left out.
        stats.bytesSent += bytes.size();
        stats.packetsSent += 1;
        if (channel == Channel::Reliable) {
            const uint32_t seq = c->nextSendSeq++;
            std::vector<uint8_t> d = Datagram(kReliable, seq, bytes);
            // A copy of the whole datagram is kept, so a resend carries the same sequence number
            // and the receiver can recognise it.
            c->unacked[seq] = {d, network.Now()};
            Put(*c, std::move(d));
        } else {
            Put(*c, Datagram(kUnreliable, c->nextUnreliableSeq++, bytes));
        }
    }

    void Disconnect(PeerId peer) override {
        Conn* c = Find(peer);
        if (!c || c->closing) return;
        // Only marks the connection. Step ends it once unacked is empty or the linger time is
        // over, so reliable messages sent just before still get their chance to arrive.
        c->closing = true;
        c->closingSince = network.Now();
    }

    void Step(double /*dt*/, std::vector<TransportEvent>& out) override {
        const double now = network.Now();
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> arrived;
        arrived.swap(inbox);
        // Arrivals are handled before the timers below, so a waiting acknowledgement prevents a
        // needless resend and a waiting datagram prevents a timeout.
        for (auto& [from, bytes] : arrived) Receive(from, bytes, out);
        for (auto it = conns.begin(); it != conns.end();) {
            Conn& c = it->second;
            bool drop = false;
            if (c.closing && (c.unacked.empty() || now - c.closingSince > kLingerAtMost)) {
                // A goodbye is not acknowledged, so it goes out three times: at a loss of 0.5 all
                // three vanish with a chance of 0.125. The peer then finds out by its own timeout.
                for (int i = 0; i < 3; ++i) Put(c, Datagram(kBye, 0, {}));
                drop = true;
            } else if (now - c.lastHeard > timeout) {
                drop = true;
            }
            if (drop) {
                // The event is pushed before the erase, which ends the life of c.
                if (c.established || c.connecting) {
                    out.push_back(
                        {TransportEvent::Kind::Disconnected, c.id, Channel::Reliable, {}});
                }
                it = conns.erase(it);
                continue;
            }
            if (c.connecting && now - c.lastSent >= kResendAfter) Put(c, Datagram(kConnect, 0, {}));
            // Each message has its own timer, so one lost datagram does not cause the others to be
            // resent.
            for (auto& [seq, pending] : c.unacked) {
                if (now - pending.sentAt >= kResendAfter) {
                    pending.sentAt = now;
                    Put(c, pending.bytes);
                }
            }
            if (c.established && now - c.lastSent >= kPingEvery) Put(c, Datagram(kPing, 0, {}));
            ++it;
        }
    }

    void Close() override {
        // Unlike Disconnect this is immediate: one goodbye each, unacknowledged messages are
        // discarded and no Disconnected events are reported here.
        for (auto& [id, c] : conns) Put(c, Datagram(kBye, 0, {}));
        conns.clear();
        inbox.clear();
        if (listening) network.Bind(address, 0);
        listening = false;
        boundPort = 0;
    }

    TransportStats Stats() const override { return stats; }

    void Deliver(uint32_t from, std::vector<uint8_t> bytes) override {
        // Only queued, so events come out of Step and not in the middle of the network's Advance.
        inbox.emplace_back(from, std::move(bytes));
    }

  private:
    struct Pending {
        std::vector<uint8_t> bytes;
        double sentAt;
    };
    struct Conn {
        PeerId id = 0;
        uint32_t remote = 0;
        bool connecting = false;
        bool established = false;
        bool closing = false;
        double closingSince = 0;
        double lastHeard = 0;
        double lastSent = -1e9;
        uint32_t nextSendSeq = 0;
        // The lowest reliable number not yet passed on; everything below it has been handled.
        uint32_t nextRecvSeq = 0;
        uint32_t nextUnreliableSeq = 0;
        // Needed because the first sequence number is 0, which would otherwise look no newer than
        // the initial lastUnreliableSeq.
        bool heardUnreliable = false;
        uint32_t lastUnreliableSeq = 0;
        std::map<uint32_t, Pending> unacked;
        // Reliable messages that arrived ahead of a gap, waiting for the missing number.
        std::map<uint32_t, std::vector<uint8_t>> early;
    };

    static std::vector<uint8_t> Datagram(Kind kind, uint32_t seq, std::span<const uint8_t> body) {
        std::vector<uint8_t> d;
        d.reserve(5 + body.size());
        d.push_back(kind);
        // The number follows the kind byte, lowest byte first: 258 becomes 2, 1, 0, 0. The header
        // is thus 5 bytes, even for kinds that have no use for the number.
        for (int i = 0; i < 4; ++i) d.push_back(uint8_t(seq >> (8 * i)));
        d.insert(d.end(), body.begin(), body.end());
        return d;
    }

    Conn& NewConn(uint32_t remote) {
        Conn c;
        c.id = nextId++;
        c.remote = remote;
        c.lastHeard = network.Now();
        // References into a std::map stay valid while other connections come and go, so callers
        // may hold this one until its own entry is erased.
        return conns.emplace(c.id, std::move(c)).first->second;
    }
    Conn* Find(PeerId id) {
        auto it = conns.find(id);
        return it == conns.end() ? nullptr : &it->second;
    }
    Conn* FindByAddress(uint32_t remote) {
        for (auto& [id, c] : conns) {
            if (c.remote == remote) return &c;
        }
        return nullptr;
    }
    void Put(Conn& c, std::vector<uint8_t> bytes) {
        c.lastSent = network.Now();
        network.SendDatagram(address, c.remote, std::move(bytes));
    }

    void Receive(uint32_t from, const std::vector<uint8_t>& bytes,
                 std::vector<TransportEvent>& out) {
        Reader r(bytes);
        const uint8_t kind = r.U8();
        const uint32_t seq = r.U32();
        // Shorter than the header, so there is nothing to act on.
        if (!r.Ok()) return;
        const std::span<const uint8_t> body = r.Rest();
        Conn* c = FindByAddress(from);
        // Handled before the check for a known sender, as a connect request normally comes from a
        // stranger.
        if (kind == kConnect) {
            if (!listening) return;
            if (!c) {
                // A full host stays silent; the other side keeps asking until a place frees up or
                // its timeout runs out.
                if (int(conns.size()) >= peerLimit) return;
                c = &NewConn(from);
                c->established = true;
                out.push_back({TransportEvent::Kind::Connected, c->id, Channel::Reliable, {}});
            }
            c->lastHeard = network.Now();
            // Answered even when the connection already exists, since a repeated request may mean
            // that the earlier accept was lost.
            Put(*c, Datagram(kAccept, 0, {}));
            return;
        }
        if (!c) return;
        c->lastHeard = network.Now();
        switch (kind) {
            case kAccept:
                if (c->connecting) {
                    c->connecting = false;
                    c->established = true;
                    out.push_back({TransportEvent::Kind::Connected, c->id, Channel::Reliable, {}});
                }
                break;
            case kReliable: {
                // Data can overtake the accept. It is left unacknowledged, so the sender repeats
                // it after the accept has had time to arrive.
                if (!c->established) return;
                // Acknowledged before the duplicate check: a duplicate often means the first
                // acknowledgement was lost, and silence would keep the sender resending.
                Put(*c, Datagram(kAck, seq, {}));
                if (seq < c->nextRecvSeq) return;  // a duplicate
                c->early.emplace(seq, std::vector<uint8_t>(body.begin(), body.end()));
                // Passes on the unbroken run. With 3 expected, 5 and 4 wait in early; when 3
                // arrives, 3, 4 and 5 go out in order and 6 is expected next.
                while (!c->early.empty() && c->early.begin()->first == c->nextRecvSeq) {
                    auto node = c->early.extract(c->early.begin());
                    c->nextRecvSeq++;
                    // While closing, messages are still acknowledged and counted off but no longer
                    // reported.
                    if (!c->closing) Emit(*c, Channel::Reliable, std::move(node.mapped()), out);
                }
                break;
            }
            case kAck:
                c->unacked.erase(seq);
                break;
            case kUnreliable:
                if (!c->established || c->closing) return;
                // Sequenced: anything older than the newest already taken is dropped.
                if (c->heardUnreliable && seq <= c->lastUnreliableSeq) return;
                c->heardUnreliable = true;
                c->lastUnreliableSeq = seq;
                Emit(*c, Channel::Unreliable, std::vector<uint8_t>(body.begin(), body.end()), out);
                break;
            case kBye: {
                // The id is copied because erase destroys what c points to. Further copies of the
                // goodbye then find no connection and are ignored.
                const PeerId id = c->id;
                const bool was = c->established || c->connecting;
                conns.erase(id);
                if (was)
                    out.push_back({TransportEvent::Kind::Disconnected, id, Channel::Reliable, {}});
                break;
            }
            default:
                // A ping ends here: updating lastHeard above was its whole purpose.
                break;
        }
    }

    void Emit(Conn& c, Channel channel, std::vector<uint8_t> bytes,
              std::vector<TransportEvent>& out) {
        stats.bytesReceived += bytes.size();
        stats.packetsReceived += 1;
        out.push_back({TransportEvent::Kind::Received, c.id, channel, std::move(bytes)});
    }

    MemoryNetwork& network;
    uint32_t address = 0;
    uint16_t boundPort = 0;
    bool listening = false;
    int peerLimit = 0;
    double timeout = 5.0;
    // Not reset by Close, so an id from before it does not match a later connection.
    PeerId nextId = 1;
    std::map<PeerId, Conn> conns;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
    TransportStats stats;
};

}  // namespace

MemoryNetwork::MemoryNetwork(uint64_t seed, LinkConditions conditions) : conditions(conditions) {
    random.Seed(seed);
}
MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<Transport> MemoryNetwork::CreateTransport() {
    return std::make_unique<MemoryTransport>(*this);
}

uint32_t MemoryNetwork::Register(Endpoint* endpoint) {
    // Addresses start at 1, which leaves 0 free to mean "nobody" in AddressOfPort.
    const uint32_t a = nextAddress++;
    endpoints[a] = endpoint;
    return a;
}

void MemoryNetwork::Unregister(uint32_t address) {
    // Datagrams still in flight to this address are dropped when Advance finds no endpoint for it.
    endpoints.erase(address);
    for (auto it = ports.begin(); it != ports.end();) {
        it = it->second == address ? ports.erase(it) : std::next(it);
    }
}

bool MemoryNetwork::Bind(uint32_t address, uint16_t port) {
    // The old port is released first, so an address holds at most one. A failed bind therefore
    // leaves it with none, and port 0 just releases.
    for (auto it = ports.begin(); it != ports.end();) {
        it = it->second == address ? ports.erase(it) : std::next(it);
    }
    if (port == 0) return true;
    if (ports.count(port)) return false;
    ports[port] = address;
    return true;
}

uint32_t MemoryNetwork::AddressOfPort(uint16_t port) const {
    auto it = ports.find(port);
    return it == ports.end() ? 0 : it->second;
}

uint16_t MemoryNetwork::FreePort() {
    while (ports.count(nextPort)) ++nextPort;
    // The port is not claimed until Bind, but moving past it keeps the next call from offering it
    // again.
    return nextPort++;
}

void MemoryNetwork::SendDatagram(uint32_t from, uint32_t to, std::vector<uint8_t> bytes) {
    // Every datagram draws the same number of times, so one schedule follows from one seed.
    const float lossDraw = random.Range(0.0f, 1.0f);
    const float jitterDraw = random.Range(0.0f, 1.0f);
    const float duplicateDraw = random.Range(0.0f, 1.0f);
    const float reorderDraw = random.Range(0.0f, 1.0f);
    // A cut affects datagrams sent while it lasts; those already in flight still arrive.
    if (cut || lossDraw < conditions.loss) return;
    // With delay 0.1, jitter 0.05 and a draw of 0.4 the datagram is due 0.12 after now. Being held
    // back adds 0.15, making 0.27, and a duplicate would follow at 0.28.
    double due = now + conditions.delay + conditions.jitter * jitterDraw;
    if (reorderDraw < conditions.reorder) due += conditions.delay + 0.05;
    if (duplicateDraw < conditions.duplicate) {
        inFlight.push_back({due + 0.01, nextOrder++, from, to, bytes});
    }
    inFlight.push_back({due, nextOrder++, from, to, std::move(bytes)});
}

void MemoryNetwork::Advance(double dt) {
    now += dt;
    std::vector<Datagram> due;
    for (auto it = inFlight.begin(); it != inFlight.end();) {
        // Even with no delay a datagram waits for the next Advance; Advance(0) is enough to
        // deliver it.
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = inFlight.erase(it);
        } else {
            ++it;
        }
    }
    // inFlight is in sending order, so jitter takes effect here: what is due earlier is delivered
    // first, even when both fall within one dt.
    std::sort(due.begin(), due.end(), [](const Datagram& a, const Datagram& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Datagram& d : due) {
        auto it = endpoints.find(d.to);
        if (it != endpoints.end()) it->second->Deliver(d.from, std::move(d.bytes));
    }
}

}  // namespace net
