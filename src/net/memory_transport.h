#pragma once
// An in-memory network for tests: transports made from one MemoryNetwork reach each other by
// port, through links that lose, delay, duplicate and reorder datagrams on a seeded schedule.
// Everything is deterministic per seed and moves only when the network is stepped (Advance), so
// a test runs a host and a client frame by frame. The reliable channel is built over the lossy
// link as a real transport would (sequence numbers, acknowledgements, resends), so the reliable
// guarantee is exercised, not assumed.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/random.h"
#include "net/transport.h"

namespace net {

struct LinkConditions {
    double loss = 0;       // chance a datagram is lost
    double delay = 0;      // one-way delay, seconds
    double jitter = 0;     // extra delay drawn in [0, jitter]
    double duplicate = 0;  // chance a datagram arrives twice
    double reorder = 0;    // chance a datagram is held back by a further delay, arriving late
};

class MemoryNetwork {
  public:
    explicit MemoryNetwork(uint64_t seed = 1, LinkConditions conditions = {});
    ~MemoryNetwork();
    MemoryNetwork(const MemoryNetwork&) = delete;
    MemoryNetwork& operator=(const MemoryNetwork&) = delete;

    // A transport on this network; it must not outlive the network.
    std::unique_ptr<Transport> CreateTransport();
    void SetConditions(LinkConditions value) { conditions = value; }
    const LinkConditions& Conditions() const { return conditions; }
    // Cuts every link (datagrams are lost until Heal), as a pulled cable would.
    void Cut() { cut = true; }
    void Heal() { cut = false; }
    // Moves the network's clock on and delivers what is due.
    void Advance(double dt);
    double Now() const { return now; }

    // Used by the transports.
    struct Endpoint;
    struct Datagram {
        double due;
        uint64_t order;  // ties broken by sending order, never by pointer value
        uint32_t from;
        uint32_t to;
        std::vector<uint8_t> bytes;
    };
    uint32_t Register(Endpoint* endpoint);
    void Unregister(uint32_t address);
    bool Bind(uint32_t address, uint16_t port);
    uint32_t AddressOfPort(uint16_t port) const;
    uint16_t FreePort();
    void SendDatagram(uint32_t from, uint32_t to, std::vector<uint8_t> bytes);

  private:
    engine::RandomGenerator random;
    LinkConditions conditions;
    bool cut = false;
    double now = 0;
    uint64_t nextOrder = 0;
    uint32_t nextAddress = 1;
    uint16_t nextPort = 40000;
    std::map<uint32_t, Endpoint*> endpoints;
    std::map<uint16_t, uint32_t> ports;
    std::vector<Datagram> inFlight;
};

}  // namespace net
