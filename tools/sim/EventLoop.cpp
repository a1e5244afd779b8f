/*
 * Waits with ppoll on the watched descriptors, for no longer than the time to the next timer, and
 * calls the registered handlers on one thread. Each pass of run() first runs the due timers, then
 * polls, then dispatches output before input for each descriptor. Handlers may add or remove
 * watches and timers or stop the loop.
 */
#include "tools/sim/EventLoop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace fendrel::sim {

void EventLoop::watch(int fd, std::function<void()> onReadable) {
    watches_.push_back({fd, std::move(onReadable), {}});
}

void EventLoop::watchWritable(int fd, std::function<void()> onWritable) {
    for (auto& w : watches_)
        if (w.fd == fd) w.onWritable = std::move(onWritable);
}

void EventLoop::unwatch(int fd) {
    std::erase_if(watches_, [fd](const Watch& w) { return w.fd == fd; });
}

void EventLoop::at(Clock::time_point due, std::function<void()> fn) {
    timers_.emplace(std::make_pair(due, nextSeq_++), std::move(fn));
}

void EventLoop::runDueTimers() {
    const auto now = Clock::now();
    // `now` is read once, so a timer that a callback adds for a later moment waits for the next
    // pass.
    while (!timers_.empty() && timers_.begin()->first.first <= now) {
        // Take the callback out first: it may add timers of its own.
        auto node = timers_.extract(timers_.begin());
        node.mapped()();
    }
}

bool EventLoop::run(std::string& error) {
    running_ = true;
    std::vector<pollfd> fds;
    while (running_) {
        runDueTimers();
        if (!running_) break;

        fds.clear();
        for (const auto& w : watches_)
            fds.push_back({w.fd, static_cast<short>(POLLIN | (w.onWritable ? POLLOUT : 0)), 0});

        // Sub-millisecond waits matter: a staggered fleet spaces replies a
        // fraction of a millisecond apart.
        timespec wait{};
        timespec* waitPtr = nullptr;
        // Without timers the pointer stays null and ppoll waits without limit; an overdue timer
        // gives a zero wait. 1.5 s left becomes 1 s and 500000000 ns.
        if (!timers_.empty()) {
            auto left = std::max(timers_.begin()->first.first - Clock::now(), Clock::duration::zero());
            auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            wait.tv_sec = static_cast<time_t>(ns / 1000000000);
            wait.tv_nsec = static_cast<long>(ns % 1000000000);
            waitPtr = &wait;
        }
        int n = ppoll(fds.data(), fds.size(), waitPtr, nullptr);
        if (n < 0) {
            // A signal cut the wait short; start over, which also runs timers that came due.
            if (errno == EINTR) continue;
            error = std::string("poll: ") + std::strerror(errno);
            return false;
        }
        // Handlers may change the watch list; dispatch from the poll snapshot.
        // A handler may close its descriptor: look the watch up again each time.
        auto find = [&](int fd) {
            return std::find_if(watches_.begin(), watches_.end(), [&](const Watch& w) { return w.fd == fd; });
        };
        for (const auto& p : fds) {
            if (p.revents & POLLOUT) {
                auto it = find(p.fd);
                if (it != watches_.end() && it->onWritable) {
                    // Call a copy: the handler may change the watch list, which can destroy or
                    // move the stored function while it runs.
                    auto handler = it->onWritable;
                    handler();
                }
            }
            if (p.revents & (POLLIN | POLLERR | POLLHUP)) {
                auto it = find(p.fd);
                if (it != watches_.end()) {
                    auto handler = it->onReadable;
                    handler();
                }
            }
            if (!running_) break;
        }
    }
    return true;
}

}  // namespace fendrel::sim
