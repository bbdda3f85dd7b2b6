/*
 * Announces a game over UDP and collects the announcements of others into a list.
 * LanAnnouncer::Step encodes its HostAnnouncement and sends it whenever its countdown runs out;
 * LanListener::Step drains its socket, decodes what came and adds or refreshes entries in hosts.
 * Both use non-blocking ENet sockets and count time from the dt the caller passes in. A
 * constructor that fails leaves ENET_SOCKET_NULL behind, which Ok reports and Step checks before
 * using the socket.
 */
#include "net/lan_discovery.h"

#include <enet/enet.h>

#include <mutex>

#include "net/codec.h"
#include "net/protocol.h"

namespace net {
namespace {

constexpr uint32_t kAnnouncementMagic = 0x444C4D4E;  // "NMLD"
constexpr std::size_t kMaxLabelBytes = 64;
constexpr std::size_t kMaxAnnouncementBytes = 256;

void InitialiseOnce() {
    // Announcer and listener both come through here, in either order, and ENet must be initialised
    // before a socket is created.
    static std::once_flag once;
    std::call_once(once, [] { enet_initialize(); });
}

// Labels from the wire are shown on the join page: printable characters only.
bool Printable(const std::string& s) {
    for (char c : s) {
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative, fall
        // below 0x20 and be refused.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeAnnouncement(const HostAnnouncement& a) {
    Writer w;
    w.U32(kAnnouncementMagic);
    w.U16(a.protocolVersion);
    // Cut to the same byte limit DecodeAnnouncement reads with. The address field is not written,
    // as the listener takes it from the datagram's source.
    w.String(a.label.substr(0, kMaxLabelBytes), kMaxLabelBytes);
    w.U16(a.port);
    w.String(a.gameVersion.substr(0, kMaxGameVersionBytes), kMaxGameVersionBytes);
    return w.Take();
}

std::optional<HostAnnouncement> DecodeAnnouncement(std::span<const uint8_t> bytes) {
    Reader r(bytes);
    if (r.U32() != kAnnouncementMagic) return std::nullopt;
    HostAnnouncement a;
    a.protocolVersion = r.U16();
    a.label = r.String(kMaxLabelBytes);
    a.port = r.U16();
    a.gameVersion = r.String(kMaxGameVersionBytes);
    // The fields are judged together once all are read. Port 0 is refused because nobody could
    // connect to it; the protocol version is left to LanListener::Step.
    if (!r.Finish() || a.port == 0 || !Printable(a.label) || !Printable(a.gameVersion)) {
        return std::nullopt;
    }
    return a;
}

struct LanAnnouncer::Impl {
    ENetSocket socket = ENET_SOCKET_NULL;
    ENetAddress target{};
};

LanAnnouncer::LanAnnouncer(HostAnnouncement announcement, uint16_t targetPort,
                           std::string targetAddress)
    : impl(std::make_unique<Impl>()), announcement(std::move(announcement)) {
    InitialiseOnce();
    // The parameter hides the member and has been moved from, so this-> is needed to reach the
    // real values.
    if (this->announcement.protocolVersion == 0)
        this->announcement.protocolVersion = kProtocolVersion;
    if (enet_address_set_host_ip(&impl->target, targetAddress.c_str()) != 0) return;
    impl->target.port = targetPort;
    impl->socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (impl->socket == ENET_SOCKET_NULL) return;
    enet_socket_set_option(impl->socket, ENET_SOCKOPT_NONBLOCK, 1);
    // Without this option the system refuses to send to a broadcast address.
    enet_socket_set_option(impl->socket, ENET_SOCKOPT_BROADCAST, 1);
}

LanAnnouncer::~LanAnnouncer() {
    if (impl->socket != ENET_SOCKET_NULL) enet_socket_destroy(impl->socket);
}

bool LanAnnouncer::Ok() const {
    return impl->socket != ENET_SOCKET_NULL;
}

void LanAnnouncer::Step(double dt) {
    untilNext -= dt;
    if (untilNext > 0 || !Ok()) return;
    // Adding to the remainder keeps the average rate: a countdown at -0.02 becomes 0.98.
    untilNext += kAnnounceInterval;
    // After a 5 second stall the sum is still negative, so the countdown restarts and the missed
    // announcements are skipped, not sent in a burst.
    if (untilNext <= 0) untilNext = kAnnounceInterval;
    const std::vector<uint8_t> bytes = EncodeAnnouncement(announcement);
    ENetBuffer buffer;
    buffer.data = const_cast<uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    if (enet_socket_send(impl->socket, &impl->target, &buffer, 1) > 0) ++sent;
}

struct LanListener::Impl {
    ENetSocket socket = ENET_SOCKET_NULL;
};

LanListener::LanListener(uint16_t port, bool shared) : impl(std::make_unique<Impl>()) {
    InitialiseOnce();
    impl->socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (impl->socket == ENET_SOCKET_NULL) return;
    // Options are set before the bind, since address reuse has to be in place when the port is
    // claimed.
    enet_socket_set_option(impl->socket, ENET_SOCKOPT_NONBLOCK, 1);
    // Two games on one machine may both be on the join page.
    if (shared) enet_socket_set_option(impl->socket, ENET_SOCKOPT_REUSEADDR, 1);
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (enet_socket_bind(impl->socket, &address) != 0) {
        enet_socket_destroy(impl->socket);
        impl->socket = ENET_SOCKET_NULL;
    }
}

LanListener::~LanListener() {
    if (impl->socket != ENET_SOCKET_NULL) enet_socket_destroy(impl->socket);
}

bool LanListener::Ok() const {
    return impl->socket != ENET_SOCKET_NULL;
}

void LanListener::Step(double dt) {
    now += dt;
    // Ages run first, so a host whose announcement is waiting in the socket goes back to 0 below
    // and survives a long frame. silentFor[h] belongs to hosts[h].
    for (double& s : silentFor) s += dt;
    if (Ok()) {
        // The spare byte makes a datagram of 257 bytes show up as too long instead of passing for
        // one of 256.
        uint8_t data[kMaxAnnouncementBytes + 1];
        // A bounded number per step, so a flood cannot hold the frame.
        for (int i = 0; i < 64; ++i) {
            ENetAddress from{};
            ENetBuffer buffer;
            buffer.data = data;
            buffer.dataLength = sizeof data;
            const int n = enet_socket_receive(impl->socket, &from, &buffer, 1);
            if (n <= 0) break;
            if (std::size_t(n) > kMaxAnnouncementBytes) continue;
            auto a = DecodeAnnouncement(std::span<const uint8_t>(data, std::size_t(n)));
            if (!a || a->protocolVersion != kProtocolVersion) continue;
            char ip[64] = {0};
            if (enet_address_get_host_ip(&from, ip, sizeof ip) != 0) continue;
            a->address = ip;
            bool known = false;
            for (std::size_t h = 0; h < hosts.size(); ++h) {
                // Address and port together identify a host, so two games on one machine get an
                // entry each.
                if (hosts[h].address == a->address && hosts[h].port == a->port) {
                    hosts[h] = *a;
                    silentFor[h] = 0;
                    known = true;
                }
            }
            if (!known && hosts.size() < 32) {
                hosts.push_back(*a);
                silentFor.push_back(0);
            }
        }
    }
    // Going backwards, an erase shifts only entries already checked. Both vectors lose the same
    // index to stay paired.
    for (std::size_t h = hosts.size(); h-- > 0;) {
        if (silentFor[h] > kHostForgottenAfter) {
            hosts.erase(hosts.begin() + long(h));
            silentFor.erase(silentFor.begin() + long(h));
        }
    }
}

}  // namespace net
