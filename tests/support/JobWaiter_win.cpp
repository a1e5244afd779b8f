/*
 * Receives a device job's result through a hidden window, as the Windows programs do. The window
 * procedure copies the result while the message is being handled, and wait() pumps messages until
 * that has happened or the time is up. Since a window belongs to the thread that made it,
 * creating, waiting and closing have to happen on one thread.
 */
#include "tests/support/JobWaiter.h"

#include <windows.h>

namespace testsupport {

struct JobWaiter::Impl {
    HWND window = nullptr;
    bool received = false;
    JobOutcome outcome;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_NCCREATE) {
            auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        }
        // Still null for messages that come before WM_NCCREATE; those go to the default handling.
        auto* self = reinterpret_cast<Impl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (msg == WM_DEVICE_JOB_DONE && self) {
            // The pointers in lParam die when this handler returns: copy now.
            self->outcome = copyJobResult(static_cast<int>(wp), static_cast<std::intptr_t>(lp));
            self->received = true;
            return 0;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
};

JobWaiter::JobWaiter() : impl_(std::make_unique<Impl>()) {
    static const wchar_t* kClass = L"FendrelJobWaiter";
    // A window class can be registered once per process, while tests make many waiters.
    static bool registered = false;
    if (!registered) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = &Impl::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
        registered = true;
    }
    impl_->window = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleW(nullptr), impl_.get());
}

JobWaiter::~JobWaiter() { close(); }

JobTarget JobWaiter::target() const { return JobTarget{impl_->window, nullptr}; }

bool JobWaiter::wait(int timeoutMs) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(timeoutMs);
    while (!impl_->received) {
        const DWORD now = GetTickCount();
        // The signed difference stays right when the tick count wraps.
        if (static_cast<int>(end - now) <= 0) return false;
        // Sleeps until a message arrives or the remaining time is over. Sent messages count too;
        // they are delivered inside PeekMessageW without being returned by it.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT | QS_SENDMESSAGE);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

const JobOutcome& JobWaiter::outcome() const { return impl_->outcome; }

void JobWaiter::close() {
    if (impl_->window) DestroyWindow(impl_->window);
    // Cleared so that the destructor's second close() does nothing.
    impl_->window = nullptr;
}

}  // namespace testsupport
