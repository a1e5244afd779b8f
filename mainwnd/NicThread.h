// CNicThread: lists the network adapters off the UI thread (the system call
// may block). Given a window, it posts the list as WM_ADAPTERS_READY through
// sys::win::RunJob: lParam owns an AdapterLookup (sys::win::TakePosted), freed
// unread when the window has gone. Given a sink (the native build's tests),
// it runs once on a thread of its own, calls the sink and deletes itself.
#pragma once

#include <memory>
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

// What a look-up posts to a window.
struct AdapterLookup {
    bool failed = false;  // the system call failed; `adapters` is empty
    std::vector<AdapterInfo> adapters;
};

class CNicThread : public CSelfDeletingJob {
public:
    // A window handle (HWND) of the win build.
    explicit CNicThread(void* window) : window_(window) {}
    explicit CNicThread(AdapterSink* sink) : sink_(sink) {}

    // Starts the look-up; the object deletes itself when it has reported,
    // or at once for a window, or when no thread could be started (false).
    [[nodiscard]] bool Start();
    // Waits this long before asking the system (tests: a list that arrives late).
    void SetDelayMs(unsigned long ms) { delayMs_ = ms; }
    // Writes no log lines (the look-up at every discovery).
    void SetQuiet(bool quiet) { quiet_ = quiet; }

    bool Run() override;
    void OnExit() override;

private:
    static std::unique_ptr<AdapterLookup> LookUp(unsigned long delayMs, bool quiet);

    void* window_ = nullptr;
    AdapterSink* sink_ = nullptr;
    unsigned long delayMs_ = 0;
    bool quiet_ = false;
};

}  // namespace fendrel
