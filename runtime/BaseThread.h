// Base of the worker threads: owns one thread that runs a virtual step once
// or in a loop, with start, stop and wait operations.
#pragma once

#include "runtime/SysThread.h"

#include <atomic>
#include <cstdint>

class CBaseThread {
public:
    CBaseThread() = default;
    // Does not stop the thread. A class whose objects do not delete
    // themselves must stop its thread in its own destructor, while `Run` is
    // still callable.
    virtual ~CBaseThread() = default;
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    // Starts the step loop.
    virtual bool Start();
    // Asks the loop to end and waits up to `ms` milliseconds, then gives up
    // the thread either way and leaves the running state. True when the
    // thread ended in time (or none was running); on false the thread is
    // still inside its step and the object must be kept alive.
    virtual bool StopTimed(std::uint32_t ms);
    // StopTimed without a time limit.
    virtual bool Stop();
    // Starts a thread that runs `Run` once (`runOnce`) or until it returns
    // false or a stop is requested. True when a thread runs; true at once,
    // starting nothing, while an earlier start has not been stopped. False
    // when the thread cannot be started, or when a thread given up by a
    // timed-out stop has not ended yet, in its step or in its exit step (two
    // threads would share the object).
    virtual bool Create(bool runOnce);
    // One step of work; true to go on.
    virtual bool Run() = 0;
    // Asks the loop to end and waits up to `ms` milliseconds; true when the
    // thread ended in time or none runs. Called on the thread itself it only
    // asks, and returns false: a thread cannot wait for its own end.
    virtual bool Join(std::uint32_t ms);
    // Called on the thread after the loop; may delete the object.
    virtual void OnExit() {}
    // Called on the thread before the loop.
    virtual void OnStart() {}

    std::uint32_t ThreadId() const { return threadId_; }
    bool IsRunning() const { return running_.load(); }
    bool IsFinished() const { return finished_.load(); }
    bool IsStopRequested() const { return stopRequested_.load(); }

protected:
    std::uint32_t threadId_ = 0;
    sys::ThreadHandle handle_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> runOnce_{false};

private:
    static void ThreadProc(void* self);

    // The thread that a timed-out stop gave up: kept to learn when it has
    // ended for good. Its `finished` comes before its exit step, so only
    // the thread's own end says that it no longer touches the object.
    sys::ThreadHandle lingering_;
};

// A job on a thread of its own that deletes itself when it ends (its
// OnExit); the name says how its objects live, the base does the rest.
class CSelfDeletingJob : public CBaseThread {};
