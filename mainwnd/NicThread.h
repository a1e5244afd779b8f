// CNicThread: lists the network adapters on a short-lived thread (the system
// call may block) and hands the list to a window as WM_ADAPTERS_READY:
// wParam 0 with lParam pointing to a std::vector<AdapterInfo> that is valid
// only during the synchronous send, or wParam 1 and lParam 0 when the system
// call failed. Runs once and deletes itself.
#pragma once

#include <cstdint>
#include <vector>

#include "device/Adapters.h"
#include "runtime/BaseThread.h"

namespace fendrel {

// Receives the list where there is no window (the native build's tests).
class AdapterSink {
public:
    virtual ~AdapterSink() = default;
    // `adapters` is null when the system call failed; valid during the call.
    virtual void OnAdaptersReady(const std::vector<AdapterInfo>* adapters) = 0;
};

class CNicThread : public CSelfDeletingJob {
public:
    // A window handle (HWND) of the win build.
    explicit CNicThread(void* window) : window_(window) {}
    explicit CNicThread(AdapterSink* sink) : sink_(sink) {}

    // Starts the thread; the object deletes itself when it has reported
    // (or at once, when no thread could be started: false).
    [[nodiscard]] bool Start();
    // Waits this long before asking the system (tests: a list that arrives late).
    void SetDelayMs(unsigned long ms) { delayMs_ = ms; }
    // Writes no log lines (the look-up at every discovery).
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    bool Run() override;
    void OnExit() override;

private:
    void Deliver(std::uintptr_t failed, const std::vector<AdapterInfo>* adapters);

    void* window_ = nullptr;
    AdapterSink* sink_ = nullptr;
    unsigned long delayMs_ = 0;
    bool quiet_ = false;
};

}  // namespace fendrel
