#include "runtime/Lock.h"

#include <atomic>
#include <mutex>
#include <thread>

struct CCrtSection::Impl {
    std::recursive_mutex m;
};

CCrtSection::CCrtSection() : impl_(std::make_unique<Impl>()) {}

CCrtSection::~CCrtSection() = default;

bool CCrtSection::Lock() {
    impl_->m.lock();
    return true;
}

bool CCrtSection::Unlock() {
    impl_->m.unlock();
    return true;
}

// Tracks its owner so that, as with an OS mutex, a release by a thread that
// does not hold it fails instead of corrupting the lock.
struct CMutexLock::Impl {
    std::recursive_mutex m;
    std::atomic<std::thread::id> owner{};
    unsigned depth = 0;  // guarded by m
};

CMutexLock::CMutexLock() : impl_(std::make_unique<Impl>()) {}

CMutexLock::~CMutexLock() = default;

bool CMutexLock::Lock() {
    impl_->m.lock();
    if (impl_->depth++ == 0) impl_->owner.store(std::this_thread::get_id());
    return true;
}

bool CMutexLock::Unlock() {
    if (impl_->owner.load() != std::this_thread::get_id()) return false;
    if (--impl_->depth == 0) impl_->owner.store(std::thread::id{});
    impl_->m.unlock();
    return true;
}
