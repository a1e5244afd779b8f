/*
 * Lets a test wait for a device job without a window: the job calls the sink, which copies the
 * result under a lock and wakes wait().
 */
#include "tests/support/JobWaiter.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

struct JobWaiter::Impl : JobResultSink {
    std::mutex lock;
    std::condition_variable done;
    bool received = false;
    bool closed = false;
    JobOutcome outcome;

    void OnDeviceJobDone(int job, std::intptr_t result) override {
        std::lock_guard<std::mutex> guard(lock);
        // A result that comes after close() is dropped, so wait() runs into its timeout.
        if (closed) return;
        outcome = copyJobResult(job, result);
        received = true;
        done.notify_all();
    }
};

JobWaiter::JobWaiter() : impl_(std::make_unique<Impl>()) {}
JobWaiter::~JobWaiter() = default;
JobTarget JobWaiter::target() const { return JobTarget{nullptr, impl_.get()}; }

bool JobWaiter::wait(int timeoutMs) {
    std::unique_lock<std::mutex> guard(impl_->lock);
    // The condition also covers a result that arrived before the wait began, and spurious wakeups.
    return impl_->done.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return impl_->received; });
}

const JobOutcome& JobWaiter::outcome() const { return impl_->outcome; }

void JobWaiter::close() {
    std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->closed = true;
}

}  // namespace testsupport
