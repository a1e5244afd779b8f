/*
 * Looks up the system's adapters off the caller's thread and delivers them either to a window, as
 * WM_ADAPTERS_READY, or to a sink by a direct call. The object must come from new and deletes
 * itself, so callers drop their pointer at Start.
 */
#include "mainwnd/NicThread.h"

#if defined(_WIN32)
#include <windows.h>

#include "runtime/win/PostedJob.h"
#endif

#include <chrono>
#include <thread>

#include "device/DeviceJobs.h"

namespace fendrel {

bool CNicThread::Start() {
#if defined(_WIN32)
    if (sink_ == nullptr) {
        const HWND window = static_cast<HWND>(window_);
        const unsigned long delayMs = delayMs_;
        const bool quiet = quiet_;
        // The settings were copied to locals because the job runs without this object.
        delete this;
        return sys::win::RunJob(window, WM_ADAPTERS_READY, [delayMs, quiet] { return LookUp(delayMs, quiet); });
    }
#endif
    if (sink_ != nullptr && Create(true)) return true;
    delete this;
    return false;
}

std::unique_ptr<AdapterLookup> CNicThread::LookUp(unsigned long delayMs, bool quiet) {
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    auto lookup = std::make_unique<AdapterLookup>();
    const std::optional<std::vector<RawAdapter>> raw = QuerySystemAdapters();
    if (!raw) {
        lookup->failed = true;
        return lookup;
    }
    lookup->adapters = BuildAdapterList(*raw, !quiet);
    return lookup;
}

bool CNicThread::Run() {
    const std::unique_ptr<AdapterLookup> lookup = LookUp(delayMs_, quiet_);
    // Null tells the sink of a failed look-up, as opposed to an empty list. The list lives only
    // until Run returns.
    sink_->OnAdaptersReady(lookup->failed ? nullptr : &lookup->adapters);
    return false;
}

void CNicThread::OnExit() {
    delete this;
}

}  // namespace fendrel
