// Thin platform layer under the thread base: starting a thread, waiting for
// it with a time limit, and the ids that log lines carry.
#pragma once

#include <cstdint>
#include <memory>

namespace sys {

// Wait without a time limit.
constexpr std::uint32_t kWaitForever = 0xFFFFFFFFu;

// Owns one started thread until `release`. Waiting and releasing happen on
// the controlling thread; the thread itself may destroy the object that
// holds its handle (self-deleting jobs), which releases it without waiting.
class ThreadHandle {
public:
    using Proc = void (*)(void* arg);

    ThreadHandle();
    ~ThreadHandle();
    ThreadHandle(const ThreadHandle&) = delete;
    ThreadHandle& operator=(const ThreadHandle&) = delete;

    // Starts `proc(arg)` on a new thread (through the C runtime's thread
    // start under Windows, so that its per-thread state exists). `proc` does
    // not run before `start` has returned, so the caller may finish storing
    // its state first. Returns false when no thread could be started.
    [[nodiscard]] bool start(Proc proc, void* arg, std::uint32_t& threadId);

    // True when the thread has ended within `ms` milliseconds (or had
    // ended before). True as well when no thread is held.
    [[nodiscard]] bool wait(std::uint32_t ms);

    // Gives up the handle; a thread still running goes on by itself.
    void release();

    [[nodiscard]] bool valid() const;

    void swap(ThreadHandle& other) noexcept { impl_.swap(other.impl_); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::uint32_t currentThreadId();
std::uint32_t currentProcessId();

}  // namespace sys
