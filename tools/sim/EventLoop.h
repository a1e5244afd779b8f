// Single-threaded event loop of the fleet: file descriptors to watch for
// input and a queue of timed callbacks (delayed replies). Services (the UDP
// responder, the RPC service) register with it; nothing here blocks
// except the one poll.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fendrel::sim {

class EventLoop {
public:
    using Clock = std::chrono::steady_clock;

    // Calls `onReadable` whenever `fd` has input (or an error or hang-up).
    void watch(int fd, std::function<void()> onReadable);
    // Calls `onWritable` whenever the watched `fd` can take output; an empty
    // function stops asking. For sockets with queued output only.
    void watchWritable(int fd, std::function<void()> onWritable);
    void unwatch(int fd);

    // Runs `fn` once at `due` (or as soon after as the loop gets to it).
    // Callbacks due at the same time run in the order they were added.
    void at(Clock::time_point due, std::function<void()> fn);

    // Runs until stop() or a poll failure; false with `error` on failure.
    bool run(std::string& error);
    void stop() { running_ = false; }

    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Watch {
        int fd;
        std::function<void()> onReadable;
        std::function<void()> onWritable;
    };
    void runDueTimers();

    std::vector<Watch> watches_;
    // Keyed by due time, then by order of adding.
    std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> timers_;
    std::uint64_t nextSeq_ = 0;
    bool running_ = false;
};

}  // namespace fendrel::sim
