/*
 * Runs a plain function on a Windows thread and keeps the kernel handle for timed waits. start
 * hands the function and its argument to trampoline in a heap block, and trampoline makes the call
 * on the new thread. wait and release then work on the stored handle, where null means that no
 * thread is held.
 */
#include "runtime/SysThread.h"

#include <process.h>
#include <windows.h>

namespace sys {

namespace {

struct StartArgs {
    ThreadHandle::Proc proc;
    void* arg;
};

unsigned __stdcall trampoline(void* p) {
    // Copied to the stack so the block can be freed before the call, whatever proc does.
    const StartArgs args = *static_cast<StartArgs*>(p);
    delete static_cast<StartArgs*>(p);
    args.proc(args.arg);
    return 0;
}

}  // namespace

struct ThreadHandle::Impl {
    HANDLE thread = nullptr;
};

ThreadHandle::ThreadHandle() : impl_(std::make_unique<Impl>()) {}

ThreadHandle::~ThreadHandle() {
    release();
}

bool ThreadHandle::start(Proc proc, void* arg, std::uint32_t& threadId) {
    release();
    auto* args = new StartArgs{proc, arg};
    unsigned id = 0;
    // Created suspended: the handle and id are stored before the thread can
    // run (and perhaps delete the object that holds this handle).
    const uintptr_t h = _beginthreadex(nullptr, 0, trampoline, args, CREATE_SUSPENDED, &id);
    if (h == 0) {
        // trampoline will not run, so the block is still owned here.
        delete args;
        return false;
    }
    impl_->thread = reinterpret_cast<HANDLE>(h);
    threadId = id;
    ResumeThread(impl_->thread);
    return true;
}

bool ThreadHandle::wait(std::uint32_t ms) {
    if (!impl_->thread) return true;
    return WaitForSingleObject(impl_->thread, ms == kWaitForever ? INFINITE : ms) == WAIT_OBJECT_0;
}

void ThreadHandle::release() {
    if (impl_ && impl_->thread) {
        CloseHandle(impl_->thread);
        impl_->thread = nullptr;
    }
}

bool ThreadHandle::valid() const {
    return impl_->thread != nullptr;
}

std::uint32_t currentThreadId() {
    return GetCurrentThreadId();
}

std::uint32_t currentProcessId() {
    return GetCurrentProcessId();
}

}  // namespace sys
