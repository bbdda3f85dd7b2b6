#pragma once
// A lossy link between a client and a host on one machine: a UDP socket that takes a client's
// datagrams and passes them to the host and back, losing, delaying, duplicating and reordering
// them by a seeded schedule (the same seed gives the same schedule for the same traffic). Each
// client address gets its own socket towards the host, so the host sees each as its own peer.
// It moves only when stepped, so a process steps it beside its devices, or a tool in a loop.
#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "net/memory_transport.h"

namespace net {

struct RelayOptions {
    uint16_t listenPort = 0;  // 0: any free port (ListeningPort)
    std::string host = "127.0.0.1";
    uint16_t hostPort = 0;
    uint64_t seed = 1;
    LinkConditions link;
};

class UdpRelay {
  public:
    UdpRelay() = default;
    ~UdpRelay();
    UdpRelay(const UdpRelay&) = delete;
    UdpRelay& operator=(const UdpRelay&) = delete;

    // False with the reason when the host's name does not resolve or the port is taken.
    bool Start(const RelayOptions& options, std::string& error);
    uint16_t ListeningPort() const { return listening; }
    // Takes in what arrived (waiting up to waitSeconds for it, less when a datagram falls due
    // sooner) and sends what is due.
    void Step(double waitSeconds = 0);
    // Closes every socket: the link is cut, as a pulled cable would cut it.
    void Stop();

    struct Counts {
        uint64_t passed = 0, lost = 0, duplicated = 0, heldBack = 0;
    };
    const Counts& GetCounts() const { return counts; }

  private:
    struct Held {
        double due;
        uint64_t order;  // ties by arrival, never by address
        int socket;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };
    void Schedule(int socket, const sockaddr_in& to, const uint8_t* data, std::size_t n);

    RelayOptions options;
    engine::RandomGenerator random;
    sockaddr_in hostAddress{};
    int front = -1;
    uint16_t listening = 0;
    std::map<std::pair<uint32_t, uint16_t>, int> upstream;
    std::map<int, sockaddr_in> clientOf;
    std::vector<Held> held;
    uint64_t order = 0;
    Counts counts;
};

}  // namespace net
