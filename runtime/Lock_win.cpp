#include "runtime/Lock.h"

#include <windows.h>

struct CCrtSection::Impl {
    CRITICAL_SECTION cs;
};

CCrtSection::CCrtSection() : impl_(std::make_unique<Impl>()) {
    InitializeCriticalSection(&impl_->cs);
}

CCrtSection::~CCrtSection() {
    DeleteCriticalSection(&impl_->cs);
}

bool CCrtSection::Lock() {
    EnterCriticalSection(&impl_->cs);
    return true;
}

bool CCrtSection::Unlock() {
    LeaveCriticalSection(&impl_->cs);
    return true;
}

struct CMutexLock::Impl {
    HANDLE mutex = nullptr;
};

CMutexLock::CMutexLock() : impl_(std::make_unique<Impl>()) {
    impl_->mutex = CreateMutexW(nullptr, FALSE, nullptr);
}

CMutexLock::~CMutexLock() {
    if (impl_->mutex) CloseHandle(impl_->mutex);
}

bool CMutexLock::Lock() {
    if (!impl_->mutex) return false;
    // An abandoned mutex (its owner thread ended without releasing it) is
    // nevertheless ours now and must be released like any other.
    const DWORD r = WaitForSingleObject(impl_->mutex, INFINITE);
    return r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

bool CMutexLock::Unlock() {
    return impl_->mutex && ReleaseMutex(impl_->mutex) != FALSE;
}
