// Recursive locks behind one small interface, and a scoped holder for them.
#pragma once

#include <memory>

class ILockItem {
public:
    // Acquires the lock, waiting as long as needed; true once it is held.
    virtual bool Lock() = 0;
    // Releases one level of the lock; true on success.
    virtual bool Unlock() = 0;
    virtual ~ILockItem() = default;
};

// A critical section: cheap, recursive for the owning thread.
class CCrtSection : public ILockItem {
public:
    CCrtSection();
    ~CCrtSection() override;
    CCrtSection(const CCrtSection&) = delete;
    CCrtSection& operator=(const CCrtSection&) = delete;

    bool Lock() override;
    bool Unlock() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// An unnamed OS mutex: recursive; `Unlock` by a thread that does not hold it
// fails and returns false.
class CMutexLock : public ILockItem {
public:
    CMutexLock();
    ~CMutexLock() override;
    CMutexLock(const CMutexLock&) = delete;
    CMutexLock& operator=(const CMutexLock&) = delete;

    bool Lock() override;
    bool Unlock() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Holds a lock for one scope; releases only what it acquired.
class CAutoLock {
public:
    explicit CAutoLock(ILockItem& lock) : lock_(lock), held_(lock.Lock()) {}
    ~CAutoLock() {
        if (held_) lock_.Unlock();
    }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    ILockItem& lock_;
    bool held_;
};
