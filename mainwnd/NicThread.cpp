#include "mainwnd/NicThread.h"

#if defined(_WIN32)
#include <windows.h>
#endif

#include <chrono>
#include <thread>

#include "device/DeviceJobs.h"

namespace fendrel {

bool CNicThread::Start() {
    if (Create(true)) return true;
    delete this;
    return false;
}

bool CNicThread::Run() {
    if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    const std::optional<std::vector<RawAdapter>> raw = QuerySystemAdapters();
    if (!raw) {
        Deliver(1, nullptr);
        return false;
    }
    const std::vector<AdapterInfo> adapters = BuildAdapterList(*raw, !quiet_);
    Deliver(0, &adapters);
    return false;
}

void CNicThread::OnExit() {
    delete this;
}

void CNicThread::Deliver(std::uintptr_t failed, const std::vector<AdapterInfo>* adapters) {
    if (sink_ != nullptr) {
        sink_->OnAdaptersReady(adapters);
        return;
    }
#if defined(_WIN32)
    const HWND window = static_cast<HWND>(window_);
    if (window != nullptr && IsWindow(window)) {
        SendMessageW(window, WM_ADAPTERS_READY, failed, reinterpret_cast<LPARAM>(adapters));
    }
#else
    (void)failed;
#endif
}

}  // namespace fendrel
