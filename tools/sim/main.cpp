// fendrel-sim: plays a LAN of appliances from a fleet file.
//
//   fendrel-sim --fleet FILE [--log FILE] [--ready-file FILE] [--unplugged FILE]
//               [--port 6064] [--reply-port 6063] [--rpc-port 16062]
//   fendrel-sim --fleet FILE --list-addresses

#include "tools/sim/EventLoop.h"
#include "tools/sim/Fleet.h"
#include "tools/sim/Rpc.h"
#include "tools/sim/RpcServer.h"
#include "tools/sim/UdpResponder.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

using namespace fendrel::sim;

constexpr const char* kUsage =
    "usage: fendrel-sim --fleet FILE [--log FILE] [--ready-file FILE] [--unplugged FILE] [--port 6064]\n"
    "                   [--reply-port 6063] [--rpc-port 16062]\n"
    "       fendrel-sim --fleet FILE --list-addresses\n";

struct Arguments {
    std::string fleet, log, readyFile, unplugged;
    std::uint16_t port = 6064, replyPort = 6063, rpcPort = kRpcPort;
    bool listAddresses = false;
};

// Accepts 1 to 65535 with nothing after the digits: "6064" passes, while "", "0", "65536" and
// "80x" give nullopt. A number too big for long is clamped by strtol to its limits and so fails
// the range check as well.
std::optional<std::uint16_t> parsePort(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 1 || v > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(v);
}

// Prints its own message before returning nullopt, so the caller only has to choose the exit
// status. When an option is repeated, the last value wins.
std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "-h" || opt == "--help") {
            // Requested help goes to stdout with status 0; usage shown after a mistake goes to
            // stderr and ends in status 2.
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (opt == "--list-addresses") {
            a.listAddresses = true;
            continue;
        }
        // Everything past this point takes a value, so an option without one has to be handled
        // above.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "fendrel-sim: %s needs a value\n%s", opt.c_str(), kUsage);
            return std::nullopt;
        }
        const char* value = argv[++i];
        if (opt == "--fleet")
            a.fleet = value;
        else if (opt == "--log")
            a.log = value;
        else if (opt == "--ready-file")
            a.readyFile = value;
        else if (opt == "--unplugged")
            a.unplugged = value;
        else if (opt == "--port" || opt == "--reply-port" || opt == "--rpc-port") {
            auto port = parsePort(value);
            if (!port) {
                std::fprintf(stderr, "fendrel-sim: bad port \"%s\"\n", value);
                return std::nullopt;
            }
            (opt == "--port" ? a.port : opt == "--reply-port" ? a.replyPort : a.rpcPort) = *port;
        } else {
            std::fprintf(stderr, "fendrel-sim: unknown option %s\n%s", opt.c_str(), kUsage);
            return std::nullopt;
        }
    }
    if (a.fleet.empty()) {
        std::fprintf(stderr, "fendrel-sim: --fleet is required\n%s", kUsage);
        return std::nullopt;
    }
    return a;
}

// Written whole under a temporary name and renamed, so a waiting test never
// reads a half-written file.
bool writeReadyFile(const std::string& path) {
    // The temporary name lies in the same directory, which keeps the rename within one filesystem
    // and therefore atomic.
    const std::string tmp = path + ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%ld\n", static_cast<long>(getpid()));
    // fclose writes out the buffered text, so a full disk shows up here, and the file is then not
    // renamed into place.
    const bool ok = std::fclose(f) == 0;
    return ok && std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

// Exit status is 2 for bad arguments, 1 when setup or the loop fails, and 0 after a normal stop,
// --help or --list-addresses.
int main(int argc, char** argv) {
    // Both servers log their times as milliseconds since this moment, so entries from the UDP and
    // RPC sides share one time scale.
    const auto start = EventLoop::Clock::now();
    auto args = parseArguments(argc, argv);
    if (!args) return 2;

    std::string error;
    auto fleet = loadFleetFile(args->fleet, error);
    if (!fleet) {
        std::fprintf(stderr, "fendrel-sim: %s\n", error.c_str());
        return 1;
    }
    // Returns before the log, signals or sockets are touched, so listing works while another
    // instance holds the ports.
    if (args->listAddresses) {
        // For the harness, which puts these addresses on the LAN interface.
        for (const auto& entry : rpcAddresses(*fleet)) std::printf("%s\n", entry.address.c_str());
        return 0;
    }

    std::FILE* log = nullptr;
    // Append mode keeps the lines of earlier runs. Without --log the pointer stays null, and both
    // servers then skip logging.
    if (!args->log.empty() && !(log = std::fopen(args->log.c_str(), "a"))) {
        std::fprintf(stderr, "fendrel-sim: cannot open log %s: %s\n", args->log.c_str(), std::strerror(errno));
        return 1;
    }

    // Termination arrives as input on a descriptor, so the loop sees it
    // between two events and shuts down in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // The signals must be blocked, or their default action would end the process instead of
    // reaching the descriptor. One that arrives during setup stays pending there until the loop
    // runs.
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = signalfd(-1, &stopSignals, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signalFd < 0) {
        std::fprintf(stderr, "fendrel-sim: signalfd: %s\n", std::strerror(errno));
        return 1;
    }

    EventLoop loop;
    loop.watch(signalFd, [&] { loop.stop(); });

    int rc = 0;
    {
        // The inner block destroys both servers while the loop and the log they refer to still
        // exist; their destructors call unwatch on the loop.
        UdpResponder udp(*fleet, loop, log, start);
        RpcServer rpc(*fleet, loop, log, start);
        // The order matters: the ready file is written only after both servers have opened, so
        // when it appears the UDP port is bound and the RPC listeners accept connections. A
        // failure in either open() skips the file and the loop.
        if (!udp.open({args->port, args->replyPort, args->unplugged}, error) || !rpc.open(args->rpcPort, error)) {
            std::fprintf(stderr, "fendrel-sim: %s\n", error.c_str());
            rc = 1;
        } else if (!args->readyFile.empty() && !writeReadyFile(args->readyFile)) {
            std::fprintf(stderr, "fendrel-sim: cannot write %s: %s\n", args->readyFile.c_str(), std::strerror(errno));
            rc = 1;
        } else {
            std::fprintf(stderr,
                         "fendrel-sim: %zu appliances on 0.0.0.0:%u, replies to port %u; RPC on port %u at %zu "
                         "addresses\n",
                         fleet->size(), args->port, args->replyPort, args->rpcPort, rpc.listening());
            // Blocks here until the signal watch calls stop() or the loop fails; only a failure
            // changes the exit status.
            if (!loop.run(error)) {
                std::fprintf(stderr, "fendrel-sim: %s\n", error.c_str());
                rc = 1;
            }
        }
    }
    close(signalFd);
    if (log) std::fclose(log);
    return rc;
}
