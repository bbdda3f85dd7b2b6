/*
 * Forwards UDP datagrams over IPv4 between clients and one host, deciding on arrival what happens
 * to each. Clients talk to the front socket; upstream maps a client's address to its socket
 * towards the host, and clientOf maps that socket back for replies. Step reads the sockets,
 * Schedule drops a datagram or queues it in held, and Step then sends what is due. Start has to
 * succeed before Step does anything.
 */
#include "net/udp_relay.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace net {

namespace {

double Now() {
    using namespace std::chrono;
    // A steady clock, so setting the system time does not shift the due times in held.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int BoundSocket(uint16_t port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(port);
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

}  // namespace

UdpRelay::~UdpRelay() {
    Stop();
}

bool UdpRelay::Start(const RelayOptions& o, std::string& error) {
    Stop();
    options = o;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(o.host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        error = "cannot find the host \"" + o.host + "\"";
        return false;
    }
    hostAddress = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    // The lookup was given no service name, so the port is filled in here, in network byte order.
    hostAddress.sin_port = htons(o.hostPort);
    freeaddrinfo(found);
    front = BoundSocket(o.listenPort);
    if (front < 0) {
        error = "cannot listen on port " + std::to_string(o.listenPort);
        return false;
    }
    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    // Reads the port back, because with listenPort 0 the system picked it.
    getsockname(front, reinterpret_cast<sockaddr*>(&bound), &len);
    listening = ntohs(bound.sin_port);
    random.Seed(o.seed);
    return true;
}

void UdpRelay::Schedule(int socket, const sockaddr_in& to, const uint8_t* data, std::size_t n) {
    const LinkConditions& link = options.link;
    // Four draws for every datagram, whatever happens to it.
    const float lossDraw = random.Range(0.0f, 1.0f);
    const float jitterDraw = random.Range(0.0f, 1.0f);
    const float duplicateDraw = random.Range(0.0f, 1.0f);
    const float reorderDraw = random.Range(0.0f, 1.0f);
    // A lost datagram has used its four draws already, so another loss rate leaves later
    // datagrams' draws unchanged.
    if (lossDraw < link.loss) {
        ++counts.lost;
        return;
    }
    double due = Now() + link.delay + link.jitter * jitterDraw;
    // With delay 0.1, jitter 0.02 and a jitter draw of 0.5, a datagram is due after 0.11 s; held
    // back, it gets 0.15 s more and leaves after 0.26 s, behind later ones.
    if (reorderDraw < link.reorder) {
        due += link.delay + 0.05;
        ++counts.heldBack;
    }
    std::vector<uint8_t> bytes(data, data + n);
    if (duplicateDraw < link.duplicate) {
        // The copy is queued first because the original's bytes are moved away below; it still
        // leaves 10 ms later.
        held.push_back({due + 0.01, order++, socket, to, bytes});
        ++counts.duplicated;
    }
    held.push_back({due, order++, socket, to, std::move(bytes)});
}

void UdpRelay::Step(double waitSeconds) {
    if (front < 0) return;
    std::vector<pollfd> fds{{front, POLLIN, 0}};
    for (const auto& [key, s] : upstream) fds.push_back({s, POLLIN, 0});
    double wait = waitSeconds;
    // An overdue datagram makes the wait zero. The cast below cuts to whole milliseconds, so 7.9
    // ms polls for 7.
    for (const Held& h : held) wait = std::min(wait, std::max(0.0, h.due - Now()));
    poll(fds.data(), fds.size(), static_cast<int>(wait * 1000));
    static thread_local uint8_t buffer[65536];
    for (const pollfd& f : fds) {
        if (!(f.revents & POLLIN)) continue;
        // Everything waiting on the socket, not one datagram a step.
        for (;;) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(f.fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) break;
            if (f.fd == front) {
                const auto key = std::make_pair(from.sin_addr.s_addr, from.sin_port);
                auto it = upstream.find(key);
                if (it == upstream.end()) {
                    const int s = BoundSocket(0);
                    if (s < 0) continue;
                    it = upstream.emplace(key, s).first;
                    clientOf[s] = from;
                }
                Schedule(it->second, hostAddress, buffer, static_cast<std::size_t>(n));
            } else {
                // Replies leave through front, so the client sees them come from the address it
                // sent to.
                Schedule(front, clientOf[f.fd], buffer, static_cast<std::size_t>(n));
            }
        }
    }
    const double now = Now();
    // The order number settles equal due times, which std::sort alone would leave in no fixed
    // order.
    std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    std::size_t done = 0;
    while (done < held.size() && held[done].due <= now) {
        const Held& h = held[done++];
        sendto(h.socket, h.bytes.data(), h.bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
        ++counts.passed;
    }
    held.erase(held.begin(), held.begin() + static_cast<long>(done));
}

void UdpRelay::Stop() {
    // Queued datagrams go too, since they name sockets closed here.
    for (const auto& [key, s] : upstream) close(s);
    upstream.clear();
    clientOf.clear();
    held.clear();
    if (front >= 0) close(front);
    front = -1;
}

}  // namespace net
