#include "runtime/SysThread.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace sys {

namespace {

// The standard library has no numeric thread id; hand out small numbers in
// order of first use so that log lines stay short and comparable.
std::atomic<std::uint32_t> nextThreadId{1};
thread_local std::uint32_t myThreadId = 0;

std::uint32_t newThreadId() {
    return nextThreadId.fetch_add(1, std::memory_order_relaxed);
}

// Shared by the controller and the thread: the thread may outlive the
// handle (released after a timed-out wait, or deleted by its own thread).
struct Shared {
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    bool done = false;
};

}  // namespace

struct ThreadHandle::Impl {
    std::thread thread;
    std::shared_ptr<Shared> shared;
};

ThreadHandle::ThreadHandle() : impl_(std::make_unique<Impl>()) {}

ThreadHandle::~ThreadHandle() {
    release();
}

bool ThreadHandle::start(Proc proc, void* arg, std::uint32_t& threadId) {
    release();
    auto shared = std::make_shared<Shared>();
    const std::uint32_t id = newThreadId();
    try {
        impl_->thread = std::thread([proc, arg, shared, id] {
            myThreadId = id;
            {
                std::unique_lock lock(shared->m);
                shared->cv.wait(lock, [&] { return shared->go; });
            }
            proc(arg);
            std::lock_guard lock(shared->m);
            shared->done = true;
            shared->cv.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    impl_->shared = shared;
    threadId = id;
    std::lock_guard lock(shared->m);
    shared->go = true;
    shared->cv.notify_all();
    return true;
}

bool ThreadHandle::wait(std::uint32_t ms) {
    if (!impl_->shared) return true;
    Shared& s = *impl_->shared;
    std::unique_lock lock(s.m);
    if (ms == kWaitForever) {
        s.cv.wait(lock, [&] { return s.done; });
        return true;
    }
    return s.cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return s.done; });
}

void ThreadHandle::release() {
    if (!impl_ || !impl_->thread.joinable()) return;
    bool done = false;
    {
        std::lock_guard lock(impl_->shared->m);
        done = impl_->shared->done;
    }
    // A finished thread is joined (it only has to return); one still running,
    // or the calling thread itself, is let go.
    if (done && impl_->thread.get_id() != std::this_thread::get_id()) {
        impl_->thread.join();
    } else {
        impl_->thread.detach();
    }
    impl_->shared.reset();
}

bool ThreadHandle::valid() const {
    return impl_->thread.joinable();
}

std::uint32_t currentThreadId() {
    if (myThreadId == 0) myThreadId = newThreadId();
    return myThreadId;
}

std::uint32_t currentProcessId() {
    return static_cast<std::uint32_t>(getpid());
}

}  // namespace sys
