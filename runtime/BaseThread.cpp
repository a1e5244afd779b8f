#include "runtime/BaseThread.h"

bool CBaseThread::Start() {
    return Create(false);
}

bool CBaseThread::StopTimed(std::uint32_t ms) {
    if (!running_.load()) return true;
    const bool ended = Join(ms);
    if (ended) {
        handle_.release();
    } else {
        lingering_.release();
        lingering_.swap(handle_);
    }
    running_.store(false);
    return ended;
}

bool CBaseThread::Stop() {
    return StopTimed(sys::kWaitForever);
}

bool CBaseThread::Create(bool once) {
    if (running_.load()) return true;
    if (!lingering_.wait(0)) return false;
    lingering_.release();
    runOnce_.store(once);
    running_.store(true);
    stopRequested_.store(false);
    finished_.store(false);
    // Once the thread runs, a self-owning object may already be gone:
    // nothing of it is touched after a successful start.
    if (!handle_.start(&CBaseThread::ThreadProc, this, threadId_)) {
        running_.store(false);
        return false;
    }
    return true;
}

bool CBaseThread::Join(std::uint32_t ms) {
    if (!running_.load()) return true;
    stopRequested_.store(true);
    if (sys::currentThreadId() == threadId_) return false;
    return handle_.wait(ms);
}

void CBaseThread::ThreadProc(void* self) {
    auto* t = static_cast<CBaseThread*>(self);
    t->OnStart();
    while (!t->stopRequested_.load()) {
        if (!t->Run() || t->runOnce_.load()) break;
    }
    t->finished_.store(true);
    t->OnExit();  // may delete the object: nothing of it is touched after this
}
