#include "runtime/BaseThread.h"

bool CBaseThread::Start() {
    return Create(false);
}

bool CBaseThread::StopTimed(std::uint32_t ms) {
    if (!running.load()) return true;
    const bool ended = Join(ms);
    if (ended) {
        handle.release();
    } else {
        lingering_.release();
        lingering_.swap(handle);
    }
    running.store(false);
    return ended;
}

bool CBaseThread::Stop() {
    return StopTimed(sys::kWaitForever);
}

bool CBaseThread::Create(bool once) {
    if (running.load()) return true;
    if (!lingering_.wait(0)) return false;
    lingering_.release();
    runOnce.store(once);
    running.store(true);
    stopRequested.store(false);
    finished.store(false);
    // Once the thread runs, a self-owning object may already be gone:
    // nothing of it is touched after a successful start.
    if (!handle.start(&CBaseThread::ThreadProc, this, threadId)) {
        running.store(false);
        return false;
    }
    return true;
}

bool CBaseThread::Join(std::uint32_t ms) {
    if (!running.load()) return true;
    stopRequested.store(true);
    if (sys::currentThreadId() == threadId) return false;
    return handle.wait(ms);
}

void CBaseThread::ThreadProc(void* self) {
    auto* t = static_cast<CBaseThread*>(self);
    t->OnStart();
    while (!t->stopRequested.load()) {
        if (!t->Run() || t->runOnce.load()) break;
    }
    t->finished.store(true);
    t->OnExit();  // may delete the object: nothing of it is touched after this
}
