// A lossy link for two game processes on one machine: listens for a client's datagrams and passes
// them to the host and back, losing, delaying, duplicating and reordering them by a seeded
// schedule (the same seed gives the same schedule for the same traffic).
//   nml_net_relay --listen PORT --to HOST:PORT [--seed N] [--loss P] [--delay S] [--jitter S]
//                 [--duplicate P] [--reorder P] [--seconds S]
// Stopping it (Ctrl-C, a signal, --seconds) cuts the link as a pulled cable would.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/random.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

struct Options {
    int listenPort = 0;
    std::string host = "127.0.0.1";
    int hostPort = 0;
    uint64_t seed = 1;
    double loss = 0, delay = 0, jitter = 0, duplicate = 0, reorder = 0;
    double seconds = 0;  // 0: until stopped
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr,
                 "nml_net_relay: %s\nusage: nml_net_relay --listen PORT --to HOST:PORT [--seed N] "
                 "[--loss P] [--delay S] [--jitter S] [--duplicate P] [--reorder P] "
                 "[--seconds S]\n",
                 why);
    std::exit(2);
}

double Number(const char* text, double low, double high, const char* name) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (!end || *end || !(v >= low && v <= high)) {
        std::fprintf(stderr, "nml_net_relay: %s must be a number in [%g, %g], not \"%s\"\n", name,
                     low, high, text);
        std::exit(2);
    }
    return v;
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
        const char* v = argv[++i];
        if (a == "--listen") {
            o.listenPort = int(Number(v, 1, 65535, "--listen"));
        } else if (a == "--to") {
            const std::string s = v;
            const auto colon = s.rfind(':');
            if (colon == std::string::npos) Usage("--to needs HOST:PORT");
            o.host = s.substr(0, colon);
            o.hostPort = int(Number(s.c_str() + colon + 1, 1, 65535, "--to's port"));
        } else if (a == "--seed") {
            o.seed = uint64_t(Number(v, 0, 1e15, "--seed"));
        } else if (a == "--loss") {
            o.loss = Number(v, 0, 1, "--loss");
        } else if (a == "--delay") {
            o.delay = Number(v, 0, 10, "--delay");
        } else if (a == "--jitter") {
            o.jitter = Number(v, 0, 10, "--jitter");
        } else if (a == "--duplicate") {
            o.duplicate = Number(v, 0, 1, "--duplicate");
        } else if (a == "--reorder") {
            o.reorder = Number(v, 0, 1, "--reorder");
        } else if (a == "--seconds") {
            o.seconds = Number(v, 0, 1e7, "--seconds");
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    if (!o.listenPort || !o.hostPort) Usage("--listen and --to are needed");
    return o;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int Socket(int port) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(uint16_t(port));
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(s);
        return -1;
    }
    return s;
}

struct Held {
    double due;
    uint64_t order;
    int socket;
    sockaddr_in to;
    std::vector<uint8_t> bytes;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(o.host.c_str(), nullptr, &hints, &found) != 0 || !found) {
        std::fprintf(stderr, "nml_net_relay: cannot find the host \"%s\"\n", o.host.c_str());
        return 1;
    }
    sockaddr_in host = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    host.sin_port = htons(uint16_t(o.hostPort));
    freeaddrinfo(found);

    const int front = Socket(o.listenPort);
    if (front < 0) {
        std::fprintf(stderr, "nml_net_relay: cannot listen on port %d\n", o.listenPort);
        return 1;
    }
    engine::RandomGenerator random;
    random.Seed(o.seed);
    // One upstream socket per client address, so the host sees each client as its own peer.
    std::map<std::pair<uint32_t, uint16_t>, int> upstream;
    std::map<int, sockaddr_in> clientOf;
    std::vector<Held> held;
    uint64_t order = 0, passed = 0, lost = 0, doubled = 0, late = 0;
    const double start = Now();
    std::printf(
        "relay: port %d -> %s:%d (seed %llu, loss %g, delay %g s, jitter %g s, "
        "duplicate %g, reorder %g)\n",
        o.listenPort, o.host.c_str(), o.hostPort, static_cast<unsigned long long>(o.seed), o.loss,
        o.delay, o.jitter, o.duplicate, o.reorder);
    std::fflush(stdout);

    auto schedule = [&](int socket, const sockaddr_in& to, const uint8_t* data, std::size_t n) {
        // Four draws for every datagram, whatever happens to it.
        const float lossDraw = random.Range(0.0f, 1.0f);
        const float jitterDraw = random.Range(0.0f, 1.0f);
        const float duplicateDraw = random.Range(0.0f, 1.0f);
        const float reorderDraw = random.Range(0.0f, 1.0f);
        if (lossDraw < o.loss) {
            ++lost;
            return;
        }
        double due = Now() + o.delay + o.jitter * jitterDraw;
        if (reorderDraw < o.reorder) {
            due += o.delay + 0.05;
            ++late;
        }
        std::vector<uint8_t> bytes(data, data + n);
        if (duplicateDraw < o.duplicate) {
            held.push_back({due + 0.01, order++, socket, to, bytes});
            ++doubled;
        }
        held.push_back({due, order++, socket, to, std::move(bytes)});
    };

    uint8_t buffer[65536];
    while (!stopRequested && (o.seconds <= 0 || Now() - start < o.seconds)) {
        std::vector<pollfd> fds{{front, POLLIN, 0}};
        for (const auto& [key, s] : upstream) fds.push_back({s, POLLIN, 0});
        double wait = 0.01;
        for (const Held& h : held) wait = std::min(wait, std::max(0.0, h.due - Now()));
        poll(fds.data(), fds.size(), int(wait * 1000));
        for (const pollfd& f : fds) {
            if (!(f.revents & POLLIN)) continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            const ssize_t n = recvfrom(f.fd, buffer, sizeof buffer, MSG_DONTWAIT,
                                       reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0) continue;
            if (f.fd == front) {
                const auto key = std::make_pair(from.sin_addr.s_addr, from.sin_port);
                auto it = upstream.find(key);
                if (it == upstream.end()) {
                    const int s = Socket(0);
                    if (s < 0) continue;
                    it = upstream.emplace(key, s).first;
                    clientOf[s] = from;
                }
                schedule(it->second, host, buffer, std::size_t(n));
            } else {
                schedule(front, clientOf[f.fd], buffer, std::size_t(n));
            }
        }
        const double now = Now();
        std::sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        std::size_t done = 0;
        while (done < held.size() && held[done].due <= now) {
            const Held& h = held[done++];
            sendto(h.socket, h.bytes.data(), h.bytes.size(), 0,
                   reinterpret_cast<const sockaddr*>(&h.to), sizeof h.to);
            ++passed;
        }
        held.erase(held.begin(), held.begin() + long(done));
    }
    std::printf("relay: stopped; %llu passed, %llu lost, %llu duplicated, %llu held back\n",
                static_cast<unsigned long long>(passed), static_cast<unsigned long long>(lost),
                static_cast<unsigned long long>(doubled), static_cast<unsigned long long>(late));
    for (const auto& [key, s] : upstream) close(s);
    close(front);
    return 0;
}
