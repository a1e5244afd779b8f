// Subclassing, attaching and rebuilding a skinned window, and its window
// procedure: message filters first, then one handler per message
// (UIWndImpl.h lists them and the files that hold them).
#include "ui/core/UIWndImpl.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/CallbackBarrier.h"
#include "runtime/Log.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/UIDump.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

// Whether windows skinned now leave their shadow and tooltip windows for
// later (ScopedLeanSkin; the UI thread's).
bool& LeanSkins() {
    static bool deferring = false;
    return deferring;
}

}  // namespace

// --- CQuorSubclassWnd ---

static bool IsModalSysCommand(WPARAM wp) {
    // The system keeps the low four bits of a WM_SYSCOMMAND wParam for itself, so they are masked
    // off first: a caption drag arrives as 0xF012, and 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
    switch (wp & 0xFFF0) {
        case SC_MOVE:
        case SC_SIZE:
        case SC_KEYMENU:
        case SC_MOUSEMENU:
            return true;
        default:
            return false;
    }
}

struct SubclassThunk {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
        auto it = WindowMap().find(hwnd);
        if (it == WindowMap().end()) return ::DefWindowProcW(hwnd, message, wp, lp);
        CQuorSubclassWnd* self = it->second;
        CStallMeter::MessageScope measured(hwnd, message, CStallMeter::Installed() ? self->SkinId() : -1);
        // The system's move, size and menu loops run inside these.
        std::optional<CStallMeter::LoopScope> systemLoop;
        if (message == WM_SYSCOMMAND && IsModalSysCommand(wp)) systemLoop.emplace();
        return fendrel::CallbackBarrier<LRESULT>(
            "a skinned window's procedure", 0, [&] { return static_cast<LRESULT>(self->WindowProc(message, wp, lp)); });
    }
};

CQuorSubclassWnd::~CQuorSubclassWnd() {
    Unsubclass();
}

// A null or dead handle is refused before any state changes. False also comes back when the system
// returns no earlier procedure, since CallPrevious would then have nothing to pass messages to.
bool CQuorSubclassWnd::Subclass(WindowHandle hwnd) {
    if (!hwnd || !::IsWindow(Hwnd(hwnd))) return false;
    hwnd_ = hwnd;
    previous_ = reinterpret_cast<void*>(
        ::SetWindowLongPtrW(Hwnd(hwnd), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassThunk::Proc)));
    return previous_ != nullptr;
}

void CQuorSubclassWnd::Unsubclass() {
    // The window may already be gone, so the old procedure is put back only on a live one.
    if (hwnd_ && previous_ && ::IsWindow(Hwnd(hwnd_))) {
        ::SetWindowLongPtrW(Hwnd(hwnd_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    // Clearing this makes a second call do nothing, so the base destructor can follow Detach.
    // CallPrevious then falls back to DefWindowProcW.
    previous_ = nullptr;
}

std::intptr_t CQuorSubclassWnd::CallPrevious(unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    if (!previous_) return ::DefWindowProcW(Hwnd(hwnd_), message, wp, lp);
    // The saved value must go through CallWindowProcW: Windows may hand out a special handle
    // instead of a callable address when ANSI and Unicode procedures meet.
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(previous_), Hwnd(hwnd_), message, wp, lp);
}

// --- CUIWnd ---

CUIWnd::CUIWnd(CSkinManager& manager)
    : manager_(manager), root_(nullptr, [](CQuorWnd*) {}), impl_(std::make_unique<Impl>()) {}

CUIWnd::~CUIWnd() {
    Detach();
}

CUIWnd* CUIWnd::FromHandle(WindowHandle hwnd) {
    auto it = WindowMap().find(Hwnd(hwnd));
    return it == WindowMap().end() ? nullptr : it->second;
}

bool CUIWnd::Attach(WindowHandle hwnd, int templateId) {
    InstallWindowBridge();
    templateId_ = templateId;
    WindowMap()[Hwnd(hwnd)] = this;
    if (!Subclass(hwnd)) {
        WindowMap().erase(Hwnd(hwnd));
        return false;
    }
    WindowPtr tree = manager_.CreateWindowFromTemplate(std::to_wstring(templateId), hwnd);
    if (!tree) {
        theLogger.Print(LogLevel::Warning, "window layer: no window template %d", templateId);
        Detach();
        return false;
    }
    tree->SetDpi(WindowDpi(hwnd));
    root_ = std::unique_ptr<CQuorWnd, void (*)(CQuorWnd*)>(tree.release(), tree.get_deleter());
    input_ = std::make_unique<CWindowInput>(root_.get(), *this);
    input_->UpdateDefaultLook();

    const LONG_PTR style = ::GetWindowLongPtrW(Hwnd(hwnd), GWL_STYLE);
    impl_->hasCaption = (style & WS_CAPTION) == WS_CAPTION;
    impl_->hasThickFrame = (style & WS_THICKFRAME) && !(style & WS_CHILD);
    impl_->hasSysMenu = (style & WS_SYSMENU) != 0;
    impl_->hasMaxBox = (style & WS_MAXIMIZEBOX) != 0;
    impl_->hasMinBox = (style & WS_MINIMIZEBOX) != 0;
    impl_->dialogFrame = (style & WS_DLGFRAME) != 0;

    if (CQuorFrame* frame = root_->GetFrame()) {
        wchar_t text[512] = {};
        ::GetWindowTextW(Hwnd(hwnd), text, static_cast<int>(std::size(text)));
        if (auto resolved = frame->TakeWindowText(text)) ::SetWindowTextW(Hwnd(hwnd), resolved->c_str());
    }
    tooltipDeferred_ = LeanSkins();
    if (root_->GetShadowId() > 0 && LeanSkins()) {
        shadowDeferred_ = true;
    } else if (root_->GetShadowId() > 0) {
        auto shadow = std::make_unique<CWindowShadow>(manager_, hwnd, root_->GetShadowId());
        if (shadow->Create()) root_->SetShadow(std::move(shadow));
    }

    ::SetWindowPos(Hwnd(hwnd), nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The first layout, for windows that are already sized.
    RECT client{};
    ::GetClientRect(Hwnd(hwnd), &client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    return true;
}

void CUIWnd::CompleteDeferred() {
    HWND hwnd = Hwnd(Handle());
    if (!hwnd || !root_) return;
    CompleteToolTips();
    if (!shadowDeferred_) return;
    shadowDeferred_ = false;
    auto shadow = std::make_unique<CWindowShadow>(manager_, hwnd, root_->GetShadowId());
    if (!shadow->Create()) return;
    root_->SetShadow(std::move(shadow));
    // Shown in a message of its own: making the window and showing it (its
    // image drawn at the window's size) are the two longer pieces.
    if (::IsWindowVisible(hwnd)) ::SetTimer(hwnd, kShadowShowTimer, USER_TIMER_MINIMUM, nullptr);
}

void CUIWnd::Detach() {
    HWND hwnd = Hwnd(Handle());
    if (!hwnd) return;
    Unsubclass();
    WindowMap().erase(hwnd);
    uidump::WindowDestroyed(hwnd);
    AccessibleWindowGone(hwnd);
    if (impl_->tooltip) {
        ::DestroyWindow(impl_->tooltip);
        impl_->tooltip = nullptr;
    }
    impl_->tools.clear();
    impl_->ncHot = nullptr;
    input_.reset();
    root_.reset();
}

bool CUIWnd::Rebuild() {
    HWND hwnd = Hwnd(Handle());
    if (!hwnd || !root_) return false;
    WindowPtr tree = manager_.CreateWindowFromTemplate(std::to_wstring(templateId_), Handle());
    if (!tree) return false;
    tree->SetDpi(root_->GetDpi());
    // Nothing may point into the old tree once it is gone: the tooltip
    // tools, the hot frame button, the input's hot, pressed and focused
    // controls.
    std::vector<CQuorUIBase*> registered;
    for (const auto& [c, tool] : impl_->tools) registered.push_back(c);
    for (CQuorUIBase* c : registered) DropToolTip(c);
    impl_->ncHot = nullptr;
    ReleaseMouse();
    std::unique_ptr<CWindowShadow> shadow = root_->TakeShadow();
    input_.reset();
    root_ = std::unique_ptr<CQuorWnd, void (*)(CQuorWnd*)>(tree.release(), tree.get_deleter());
    root_->SetShadow(std::move(shadow));
    input_ = std::make_unique<CWindowInput>(root_.get(), *this);
    input_->UpdateDefaultLook();
    RECT client{};
    ::GetClientRect(hwnd, &client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

// Filters run in the order they were added. Null and repeated pointers are ignored, so one filter
// sees a message once. The list does not own them: removing one only drops the pointer.
void CUIWnd::AddMessageFilter(IUIMessageFilter* filter) {
    if (filter && std::find(filters_.begin(), filters_.end(), filter) == filters_.end()) filters_.push_back(filter);
}

void CUIWnd::RemoveMessageFilter(IUIMessageFilter* filter) {
    filters_.erase(std::remove(filters_.begin(), filters_.end(), filter), filters_.end());
}

// --- IWindowInputSink ---

void CUIWnd::CaptureMouse() {
    ::SetCapture(Hwnd(Handle()));
}

// Releases only this window's own capture, so a capture held by another window of the thread
// stays.
void CUIWnd::ReleaseMouse() {
    if (::GetCapture() == Hwnd(Handle())) ::ReleaseCapture();
}

void CUIWnd::TrackMouseLeave() {
    // Leave only: no control acts on hover (tooltips come from the tooltip
    // window), and Wine polls the pointer on a timer at the hover time for
    // as long as the tracking runs; a 1 ms hover time made that timer the
    // longest message of most flows.
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, Hwnd(Handle()), HOVER_DEFAULT};
    ::TrackMouseEvent(&tme);
}

namespace {
// One hook for the whole process. A later call to SetDropDownPressHook replaces it, and null turns
// CloseDropDown into a no-op.
DropDownPressHook g_dropDownPressHook = nullptr;
}  // namespace

void SetDropDownPressHook(DropDownPressHook hook) {
    g_dropDownPressHook = hook;
}

void CUIWnd::CloseDropDown() {
    if (g_dropDownPressHook) g_dropDownPressHook(manager_, Handle());
}

void CUIWnd::EnsureVisible(CQuorUIBase* control) {
    if (root_) root_->ScrollIntoView(control);
}

void CUIWnd::CloseByFrame() {
    ::PostMessageW(Hwnd(Handle()), WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool CUIWnd::DialogKey(unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    if (!input_ || !root_ || root_->GetKind() == KindShadowRoot) return false;
    if (message != WM_KEYDOWN && message != WM_SYSKEYDOWN) return false;
    KeyStroke k;
    k.key = static_cast<unsigned>(wp);
    k.shift = ::GetKeyState(VK_SHIFT) < 0;
    k.ctrl = ::GetKeyState(VK_CONTROL) < 0;
    // Bit 29 of a system key: Alt is held (F10 alone is a system key too).
    k.alt = message == WM_SYSKEYDOWN && (lp & (1 << 29)) != 0;
    if (message == WM_SYSKEYDOWN && !k.alt) return false;
    if (k.key == VK_MENU || k.key == VK_SHIFT || k.key == VK_CONTROL) return false;
    const bool taken = input_->DialogKey(k);
    // The system opens the window menu when Alt goes up after no other key:
    // it must see the key that Alt came with, or the next keys go to a menu
    // that is not shown. Without translation no WM_SYSCHAR (and no beep).
    if (taken && k.alt) ::DefWindowProcW(Hwnd(Handle()), message, wp, lp);
    return taken;
}

// --- the window procedure ---

namespace {

struct HandlerRow {
    unsigned message;
    std::intptr_t (*handler)(CUIWnd&, unsigned, WPARAM, LPARAM);
};

// Linear search, first match wins. Null means that the table has no row for the message and the
// caller has to look further.
template <std::size_t N>
auto FindHandler(const HandlerRow (&rows)[N], unsigned message) -> decltype(rows[0].handler) {
    for (const HandlerRow& row : rows) {
        if (row.message == message) return row.handler;
    }
    return nullptr;
}

}  // namespace

std::intptr_t CUIWnd::WindowProc(unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    using H = Handlers;
    // Handled whether or not the skinned frame shows.
    static constexpr HandlerRow kAlways[] = {
        {kMsgUahDrawCaption, &H::DrawCaption},
        {kMsgPopupSystemMenu, &H::PopupSystemMenu},
        {WM_SIZE, &H::Size},
        {WM_MOVE, &H::MoveShadow},
        {WM_ACTIVATE, &H::MoveShadow},
        {WM_NCACTIVATE, &H::NcActivate},
        {WM_ERASEBKGND, &H::EraseBackground},
        {WM_PAINT, &H::Paint},
        {WM_GETMINMAXINFO, &H::MinMaxInfo},
        {WM_SETCURSOR, &H::SetCursor},
        {WM_MOUSEMOVE, &H::MouseButton},
        {WM_LBUTTONDOWN, &H::MouseButton},
        {WM_LBUTTONUP, &H::MouseButton},
        {WM_LBUTTONDBLCLK, &H::MouseButton},
        {WM_RBUTTONDOWN, &H::MouseButton},
        {WM_RBUTTONUP, &H::MouseButton},
        {WM_RBUTTONDBLCLK, &H::MouseButton},
        {WM_MOUSELEAVE, &H::MouseLeave},
        {WM_MOUSEWHEEL, &H::MouseWheel},
        {WM_KEYDOWN, &H::KeyDown},
        {WM_NEXTDLGCTL, &H::NextDialogControl},
        {WM_TIMER, &H::Timer},
        {WM_SHOWWINDOW, &H::ShowWindow},
        {WM_SETTEXT, &H::SetText},
        {WM_NCDESTROY, &H::NcDestroy},
        {WM_DPICHANGED, &H::DpiChanged},
        {WM_GETOBJECT, &H::AccessibleObject},
        {kMsgAccDefaultAction, &H::AccDefaultAction},
        {WM_SETTINGCHANGE, &H::ColoursChanged},
        {WM_SYSCOLORCHANGE, &H::ColoursChanged},
    };
    // Only while the skinned frame shows; otherwise the OS draws its own.
    static constexpr HandlerRow kFramed[] = {
        {WM_NCCALCSIZE, &H::NcCalcSize},           {WM_NCPAINT, &H::NcPaint},
        {WM_NCHITTEST, &H::HitTestFrame},          {WM_NCMOUSEMOVE, &H::NcMouseMove},
        {WM_NCMOUSELEAVE, &H::NcMouseLeave},       {WM_NCLBUTTONDOWN, &H::NcLButtonDown},
        {WM_NCLBUTTONDBLCLK, &H::NcLButtonDblClk}, {WM_SYSCOMMAND, &H::SysCommand},
    };

    if (!root_) return CallPrevious(message, wp, lp);
    H::RelayToToolTip(*this, message, wp, lp);
    for (IUIMessageFilter* filter : std::vector<IUIMessageFilter*>(filters_)) {
        bool handled = false;
        const std::intptr_t result = filter->Filter(message, wp, lp, handled);
        if (handled) return result;
    }
    auto handler = FindHandler(kAlways, message);
    if (!handler && H::Framed(*this)) handler = FindHandler(kFramed, message);
    return handler ? handler(*this, message, wp, lp) : CallPrevious(message, wp, lp);
}

// --- the skin of an OS window ---

ScopedLeanSkin::ScopedLeanSkin() : previous_(LeanSkins()) {
    LeanSkins() = true;
}

ScopedLeanSkin::~ScopedLeanSkin() {
    LeanSkins() = previous_;
}

void CompleteDeferredSkin(WindowHandle hwnd) {
    if (CUIWnd* w = CUIWnd::FromHandle(hwnd)) w->CompleteDeferred();
}

bool ApplySkin(CSkinManager& manager, WindowHandle hwnd, int templateId) {
    // A window that already has a skin keeps it, whatever templateId says, and the call counts as
    // a success.
    if (CUIWnd::FromHandle(hwnd)) return true;
    auto wnd = std::make_unique<CUIWnd>(manager);
    if (!wnd->Attach(hwnd, templateId)) return false;
    wnd.release();  // deleted with the window (WM_NCDESTROY) or by RemoveSkin
    return true;
}

bool RenderSkinnedWindow(WindowHandle hwnd, UISurface& image) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w && w->RenderWindowImage(image);
}

bool RebuildSkin(WindowHandle hwnd) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w && w->Rebuild();
}

namespace {

CUIWnd* SkinnedWindowOf(WindowHandle hwnd) {
    if (CUIWnd* w = CUIWnd::FromHandle(hwnd)) return w;
    // A key for a native child (a control holding a real window) is its
    // skinned top window's.
    return hwnd ? CUIWnd::FromHandle(::GetAncestor(Hwnd(hwnd), GA_ROOT)) : nullptr;
}

}  // namespace

bool TranslateDialogKey(WindowHandle hwnd, unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    CUIWnd* w = SkinnedWindowOf(hwnd);
    return w && w->DialogKey(message, wp, lp);
}

CQuorUIBase* GetFocusControl(WindowHandle hwnd) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w && w->InputOrNull() ? w->Input().Focus() : nullptr;
}

// The pointer is borrowed: RebuildSkin and RemoveSkin destroy the tree it points to, so ask again
// after either.
CQuorWnd* GetSkinWindow(WindowHandle hwnd) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w ? w->Root() : nullptr;
}

// The destructor detaches the window, which lives on with its old procedure. Without a skin this
// deletes null, which does nothing.
void RemoveSkin(WindowHandle hwnd) {
    delete CUIWnd::FromHandle(hwnd);
}

// The result tells whether the window has a skin, not whether the list changed: adding a filter
// twice still gives true.
bool AddMessageFilter(WindowHandle hwnd, IUIMessageFilter* filter) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    if (w) w->AddMessageFilter(filter);
    return w != nullptr;
}

bool RemoveMessageFilter(WindowHandle hwnd, IUIMessageFilter* filter) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    if (w) w->RemoveMessageFilter(filter);
    return w != nullptr;
}

}  // namespace QuorUI
