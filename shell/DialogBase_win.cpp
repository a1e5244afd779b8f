#include "shell/DialogBase.h"

#include <algorithm>
#include <utility>

#include "device/DeviceJobs.h"
#include "device/LocalAddress.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

namespace fendrel {

CDialogBase::~CDialogBase() {
    CancelExchanges();
    if (window_ != nullptr && IsWindow(window_)) {
        SetWindowLongPtrW(window_, DWLP_USER, 0);
        DestroyWindow(window_);
    }
}

DLGPROC CDialogBase::GetDialogProc() {
    return &CDialogBase::StaticDialogProc;
}

RequestId CDialogBase::Send(const ExchangeRequest& request) {
    return Send(request, localAddress());
}

RequestId CDialogBase::Send(const ExchangeRequest& request, const std::string& address) {
    if (!exchanges_) exchanges_ = std::make_unique<CExchangeClient>();
    const HWND window = window_;
    exchanges_->SetNotify([window](RequestId id) {
        // A window gone in between drops the post; the result stays with
        // the client until it is cancelled.
        PostMessageW(window, WM_DEVICE_JOB_DONE, static_cast<WPARAM>(id), 0);
    });
    const RequestId id = exchanges_->Submit(request, address);
    if (id == 0) theLogger.Print(LogLevel::Error, "exchange could not be queued (command %d)", request.datagram[0]);
    return id;
}

void CDialogBase::CancelExchanges() {
    if (exchanges_) exchanges_->CancelAll();
}

INT_PTR CALLBACK CDialogBase::StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return CallbackBarrier<INT_PTR>("a dialog's window procedure", FALSE, [&]() -> INT_PTR {
        auto* self = reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER));
        if (message == WM_INITDIALOG) self = reinterpret_cast<CDialogBase*>(lparam);
        return self != nullptr ? self->DialogProc(window, message, wparam, lparam) : FALSE;
    });
}

INT_PTR CDialogBase::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    CDialogBase* self = this;
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->window_ = window;
        lparam = self->init_;
        // A window made ahead of its first run waits for that run's.
        if (self->preparing_) return FALSE;
    }
    if (message == WM_DEVICE_JOB_DONE) {
        // Results are matched by id: one this window no longer waits for
        // (cancelled, or taken already) is dropped here.
        ExchangeResult result;
        if (exchanges_ && exchanges_->Take(static_cast<RequestId>(wparam), result)) {
            QuorUI::CStallMeter::MessageScope measured(window, message);
            OnExchange(result);
        }
        SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
        return TRUE;
    }
    if (message == WM_DESTROY) CancelExchanges();
    // Measured here too for the messages that reach the dialog before its
    // skin window exists (WM_INITDIALOG of the first window).
    QuorUI::CStallMeter::MessageScope measured(window, message);

    LRESULT result = 0;
    const BOOL handled = self->ProcessWindowMessage(window, message, wparam, lparam, result);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, DWLP_USER, 0);
        if (self->window_ == window) self->window_ = nullptr;
        self->OnFinalMessage(window);
        return FALSE;
    }
    if (!handled) return FALSE;
    switch (message) {
        // These answer through the return value itself.
        case WM_INITDIALOG:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
        case WM_QUERYDRAGICON:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return static_cast<INT_PTR>(result);
        default:
            SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
            return TRUE;
    }
}

HWND CDialogBase::CreateModeless(HWND parent, LPARAM init) {
    init_ = init;
    parent_ = parent != nullptr && parent != GetDesktopWindow() ? parent : nullptr;
    return CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(DialogId()), parent, GetDialogProc(),
                              reinterpret_cast<LPARAM>(this));
}

int CDialogBase::RunModal(HWND parent, LPARAM init) {
    // One run at a time: a second one would take the window from under the
    // first (a kept window's controls are rebuilt for each run).
    if (running_) {
        theLogger.Print(LogLevel::Warning, "dialog %d is open already: not opened again", DialogId());
        return IDABORT;
    }
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(running_);
    // A window made ahead gets what it still lacks; nothing more is made ahead.
    if (prepared_ == 2 && window_ != nullptr) QuorUI::CompleteDeferredSkin(window_);
    prepared_ = 3;
    CMessageLoop loop;
    bool reenable = false;
    if (parent != nullptr && parent != GetDesktopWindow() && IsWindow(parent)) {
        EnableWindow(parent, FALSE);
        reenable = true;
    } else {
        parent = GetDesktopWindow();
    }
    resultCode = 0;
    closed_ = false;
    HWND window =
        keep_ && window_ != nullptr && IsWindow(window_) ? Reopen(parent, init) : CreateModeless(parent, init);
    // A dialog that closed while it opened (it refused to) is never shown.
    if (window != nullptr && !closed_) {
        ShowWindow(window, SW_SHOW);
        SetForegroundWindow(window);
        loop.AddMessageFilter(this);
        // Ends on this dialog's own close, never on another's: a dialog
        // closed while a box over it runs leaves that box's loop alone.
        loop.Run([this] { return closed_; });
        loop.RemoveMessageFilter(this);
    }
    CancelExchanges();
    if (reenable) EnableWindow(parent, TRUE);
    if (window != nullptr && GetActiveWindow() == window && parent != GetDesktopWindow()) SetActiveWindow(parent);
    if (window != nullptr && IsWindow(window)) {
        if (keep_) {
            // Hidden (with its shadow) for the next run; the window stays ours.
            // The keyboard focus (and with it the mouse wheel) goes back to
            // the opener: a hidden window must not keep it, as a destroyed
            // one could not.
            const HWND focus = GetFocus();
            if (parent != GetDesktopWindow() && (focus == window || IsChild(window, focus))) SetFocus(parent);
            ShowWindow(window, SW_HIDE);
        } else {
            DestroyWindow(window);
            window_ = nullptr;
        }
    } else {
        window_ = nullptr;
    }
    return resultCode;
}

HWND CDialogBase::Reopen(HWND parent, LPARAM init) {
    init_ = init;
    parent_ = parent != nullptr && parent != GetDesktopWindow() ? parent : nullptr;
    // The owner of this run, which may not be the last run's.
    SetWindowLongPtrW(window_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(parent_));
    // Controls built ahead and never run are as new as a rebuild's.
    const bool fresh = std::exchange(fresh_, false);
    if (!fresh && QuorUI::GetSkinWindow(window_) != nullptr && !QuorUI::RebuildSkin(window_)) {
        theLogger.Print(LogLevel::Error, "dialog %d: its controls could not be built again", DialogId());
        DestroyWindow(window_);
        window_ = nullptr;
        return CreateModeless(parent, init);
    }
    // As CreateDialogParam sends it: lParam names this object, and the
    // dialog procedure hands the run's `init` on.
    SendMessageW(window_, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(this));
    return window_;
}

bool CDialogBase::PrepareStep(HWND parent) {
    if (!keep_ || running_) return false;
    switch (prepared_) {
        case 0:
            prepared_ = 1;
            if (window_ != nullptr) {
                prepared_ = 3;
                return false;
            }
            preparing_ = true;
            CreateModeless(parent);
            preparing_ = false;
            return window_ != nullptr;
        case 1: {
            prepared_ = 2;
            if (window_ == nullptr || !IsWindow(window_) || QuorUI::GetSkinWindow(window_) != nullptr) return true;
            if (const SIZE size = OpeningSize(); size.cx > 0 && size.cy > 0) {
                const int dpi = QuorUI::WindowDpi(window_);
                SetWindowPos(window_, nullptr, 0, 0, QuorUI::ScaleToDpi(size.cx, dpi), QuorUI::ScaleToDpi(size.cy, dpi),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            // Its shadow and tooltip windows in a piece of their own.
            const QuorUI::ScopedLeanSkin lean;
            fresh_ = ApplyAppSkin() != nullptr;
            return true;
        }
        case 2:
            prepared_ = 3;
            if (window_ != nullptr) QuorUI::CompleteDeferredSkin(window_);
            return false;
        default:
            return false;
    }
}

void CDialogBase::CloseDialog(int result) {
    resultCode = result;
    closed_ = true;
    // A kept window stays up until its run has ended (RunModal hides it).
    if (window_ == nullptr || keep_) return;
    EndDialog(window_, result);
}

void CDialogBase::CenterWindow(HWND owner) {
    if (window_ == nullptr) return;
    RECT self{};
    GetWindowRect(window_, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;

    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT work = monitor.rcWork;
    RECT center = work;
    if (owner != nullptr && IsWindow(owner) && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &center);

    int left = (center.left + center.right) / 2 - width / 2;
    int top = (center.top + center.bottom) / 2 - height / 2;
    left = std::max<int>(work.left, std::min<int>(left, work.right - width));
    top = std::max<int>(work.top, std::min<int>(top, work.bottom - height));
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogBase::PlaceOverParent(int width, int firstHeight, int height) {
    if (window_ == nullptr) return;
    // The sizes and the offset from the parent are at 96 DPI.
    const int dpi = QuorUI::WindowDpi(window_);
    const auto scaled = [dpi](int v) { return QuorUI::ScaleToDpi(v, dpi); };
    width = scaled(width);
    firstHeight = scaled(firstHeight);
    height = scaled(height);
    SetWindowPos(window_, nullptr, 0, 0, width, firstHeight, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    CenterWindow();
    if (parent_ != nullptr && IsWindow(parent_)) {
        RECT p{};
        GetWindowRect(parent_, &p);
        SetWindowPos(window_, nullptr, p.left + scaled(16), p.top + scaled(22), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        CenterWindow();
    }
    QuorUI::CQuorWnd* root = QuorUI::GetSkinWindow(window_);
    if (root != nullptr && root->GetShadow() != nullptr) root->GetShadow()->MoveShadow();
}

QuorUI::CQuorWnd* CDialogBase::ApplyAppSkin() {
    QuorUI::CSkinManager* skin = AppSkin();
    if (window_ == nullptr || skin == nullptr || !QuorUI::ApplySkin(*skin, window_, DialogId())) {
        theLogger.Print(LogLevel::Error, "apply skin failed id:%d", DialogId());
        return nullptr;
    }
    return QuorUI::GetSkinWindow(window_);
}

BOOL CDialogBase::PreTranslateMessage(MSG* msg) {
    if (window_ == nullptr) return FALSE;
    const UINT m = msg->message;
    const bool key = m >= WM_KEYDOWN && m <= WM_UNICHAR && m != WM_CHAR;
    const bool mouse = m >= WM_MOUSEMOVE && m <= WM_XBUTTONDBLCLK;
    if (!key && !mouse) return FALSE;
    // A window of real controls (no skin) keeps the system's dialog manager.
    const HWND top = msg->hwnd != nullptr ? GetAncestor(msg->hwnd, GA_ROOT) : nullptr;
    if (QuorUI::GetSkinWindow(msg->hwnd) == nullptr && QuorUI::GetSkinWindow(top) == nullptr) {
        return IsDialogMessageW(window_, msg);
    }
    // A skinned window keeps the dialog manager's keyboard rules itself: its
    // controls are windowless, so IsDialogMessage would see no buttons and
    // make every Enter the dialog's OK, whatever had the focus. A key for a
    // window of this loop (this dialog, or a popup of it) goes to the rules
    // of its own skinned window; what they leave is translated and
    // dispatched as usual.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
    return QuorUI::TranslateDialogKey(msg->hwnd, m, msg->wParam, msg->lParam) ? TRUE : FALSE;
}

}  // namespace fendrel
