/*
 * Runs timers as WM_TIMER messages of a hidden window, whose procedure passes each tick to the
 * controls the manager lists for the id. The window's user data points to the Impl and so links
 * the static procedure to that manager. Ticks arrive only while this thread's messages are pumped,
 * which RunFor does until its span is over.
 */
#include <windows.h>

#include "tests/native/ui_scrollbar/TimerHost.h"
#include "ui/core/UIBase.h"

namespace fendrel_test {

struct TimerHost::Impl {
    QuorUI::CSkinManager& manager;
    HWND window = nullptr;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_TIMER) {
            auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            // The user data is null until the constructor sets it, after the window has been
            // created.
            if (self) {
                const auto id = static_cast<unsigned>(wp);
                for (QuorUI::CQuorUIBase* control : self->manager.TimerControls(id)) control->OnTimer(id);
            }
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
};

TimerHost::TimerHost(QuorUI::CSkinManager& manager) : impl_(std::make_unique<Impl>(Impl{manager, nullptr})) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Impl::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"FendrelTestTimerHost";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    impl_->window = CreateWindowW(L"FendrelTestTimerHost", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    SetWindowLongPtrW(impl_->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(impl_.get()));
}

TimerHost::~TimerHost() {
    // Also ends the window's timers, while the Impl its procedure uses still exists.
    if (impl_->window) DestroyWindow(impl_->window);
}

QuorUI::WindowHandle TimerHost::Host() const {
    return reinterpret_cast<QuorUI::WindowHandle>(impl_->window);
}

void TimerHost::StartHostTimer(QuorUI::WindowHandle host, unsigned id, unsigned ms) {
    RecordingBridge::StartHostTimer(host, id, ms);
    SetTimer(impl_->window, id, ms, nullptr);
}

void TimerHost::StopHostTimer(QuorUI::WindowHandle host, unsigned id) {
    RecordingBridge::StopHostTimer(host, id);
    KillTimer(impl_->window, id);
}

void TimerHost::RunFor(std::chrono::milliseconds span) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(span.count());
    for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
        // Sleeps until a message arrives or the span ends. The loop condition keeps end above now,
        // so the unsigned difference cannot wrap.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
}

}  // namespace fendrel_test
