// A lossy link for two game processes on one machine: listens for a client's datagrams and passes
// them to the host and back, losing, delaying, duplicating and reordering them by a seeded
// schedule (the same seed gives the same schedule for the same traffic).
//   nml_net_relay --listen PORT --to HOST:PORT [--seed N] [--loss P] [--delay S] [--jitter S]
//                 [--duplicate P] [--reorder P] [--seconds S]
// Stopping it (Ctrl-C, a signal, --seconds) cuts the link as a pulled cable would.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/udp_relay.h"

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

}  // namespace

int main(int argc, char** argv) {
    const Options o = Parse(argc, argv);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    net::RelayOptions r;
    r.listenPort = static_cast<uint16_t>(o.listenPort);
    r.host = o.host;
    r.hostPort = static_cast<uint16_t>(o.hostPort);
    r.seed = o.seed;
    r.link = {o.loss, o.delay, o.jitter, o.duplicate, o.reorder};
    net::UdpRelay relay;
    std::string error;
    if (!relay.Start(r, error)) {
        std::fprintf(stderr, "nml_net_relay: %s\n", error.c_str());
        return 1;
    }
    std::printf(
        "relay: port %d -> %s:%d (seed %llu, loss %g, delay %g s, jitter %g s, "
        "duplicate %g, reorder %g)\n",
        o.listenPort, o.host.c_str(), o.hostPort, static_cast<unsigned long long>(o.seed), o.loss,
        o.delay, o.jitter, o.duplicate, o.reorder);
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    while (!stopRequested && (o.seconds <= 0 || elapsed() < o.seconds)) relay.Step(0.01);
    relay.Stop();
    const net::UdpRelay::Counts& c = relay.GetCounts();
    std::printf("relay: stopped; %llu passed, %llu lost, %llu duplicated, %llu held back\n",
                static_cast<unsigned long long>(c.passed), static_cast<unsigned long long>(c.lost),
                static_cast<unsigned long long>(c.duplicated),
                static_cast<unsigned long long>(c.heldBack));
    return 0;
}
