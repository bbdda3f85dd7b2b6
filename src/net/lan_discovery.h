#pragma once
// Finding hosts on the local network: a host announces itself with a small UDP datagram once a
// second; the join page's listener collects the announcements it hears and forgets a host that
// has been silent for a few seconds. Announcements are decoded like any network message: a
// datagram that does not decode is ignored. An announcement carries only what joining needs (the
// game, its protocol and version, the port) and a label the player chose or a neutral one: never
// the device's or the user's name, which stay on the device.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net {

inline constexpr uint16_t kDiscoveryPort = 7778;
inline constexpr double kAnnounceInterval = 1.0;
// A host not heard from for this long drops off the list.
inline constexpr double kHostForgottenAfter = 3.5;

// The label of a game whose player named none.
inline constexpr const char* kDefaultHostLabel = "No Man's Land game";

struct HostAnnouncement {
    std::string label = kDefaultHostLabel;
    std::string address;  // where the datagram came from (filled in by the listener)
    uint16_t port = 0;
    uint16_t protocolVersion = 0;
    std::string gameVersion;
};

std::vector<uint8_t> EncodeAnnouncement(const HostAnnouncement& announcement);
std::optional<HostAnnouncement> DecodeAnnouncement(std::span<const uint8_t> bytes);

class LanAnnouncer {
  public:
    // Sends to the broadcast address on targetPort (tests send to 127.0.0.1 on a port of theirs).
    LanAnnouncer(HostAnnouncement announcement, uint16_t targetPort = kDiscoveryPort,
                 std::string targetAddress = "255.255.255.255");
    ~LanAnnouncer();
    LanAnnouncer(const LanAnnouncer&) = delete;
    LanAnnouncer& operator=(const LanAnnouncer&) = delete;
    bool Ok() const;
    // Sends now and then once every kAnnounceInterval of the time stepped.
    void Step(double dt);
    int Sent() const { return sent; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    HostAnnouncement announcement;
    double untilNext = 0;
    int sent = 0;
};

class LanListener {
  public:
    // shared lets two games on one machine listen on the same port (tests want a port of their
    // own instead).
    explicit LanListener(uint16_t port = kDiscoveryPort, bool shared = true);
    ~LanListener();
    LanListener(const LanListener&) = delete;
    LanListener& operator=(const LanListener&) = delete;
    // False when the port could not be bound (the list then stays empty).
    bool Ok() const;
    void Step(double dt);
    // The hosts of this game's protocol heard lately, in the order first heard (a host of
    // another protocol could not be joined).
    const std::vector<HostAnnouncement>& Hosts() const { return hosts; }

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::vector<HostAnnouncement> hosts;
    std::vector<double> silentFor;
    double now = 0;
};

}  // namespace net
