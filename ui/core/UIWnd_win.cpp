#include <windows.h>
// after windows.h, which they need
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "ui/core/NcHitTest.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/StallMeter.h"
#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"
#include "ui/core/FirstPaint.h"
#include "ui/core/UIDump.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

IHostBridge& PlatformHostBridge();

namespace {

HWND Hwnd(WindowHandle h) {
    return static_cast<HWND>(h);
}

std::map<HWND, CUIWnd*>& WindowMap() {
    static std::map<HWND, CUIWnd*> map;
    return map;
}

constexpr UINT kMsgUahDrawCaption = 174;
constexpr UINT kMsgPopupSystemMenu = 787;

UIPoint PointOf(LPARAM lp) {
    return {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
}

UIRect RectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

UIRect WindowRectOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return RectOf(r);
}

// The system's minimise and restore animation off while it lives (a window
// with a shadow would otherwise animate without it).
class ScopedNoMinAnimation {
public:
    explicit ScopedNoMinAnimation(bool active) {
        if (!active) return;
        info_.cbSize = sizeof(info_);
        if (!::SystemParametersInfoW(SPI_GETANIMATION, sizeof(info_), &info_, 0) || !info_.iMinAnimate) return;
        ANIMATIONINFO off = info_;
        off.iMinAnimate = 0;
        changed_ = ::SystemParametersInfoW(SPI_SETANIMATION, sizeof(off), &off, 0) != FALSE;
    }
    ~ScopedNoMinAnimation() {
        if (changed_) ::SystemParametersInfoW(SPI_SETANIMATION, sizeof(info_), &info_, 0);
    }
    ScopedNoMinAnimation(const ScopedNoMinAnimation&) = delete;
    ScopedNoMinAnimation& operator=(const ScopedNoMinAnimation&) = delete;

private:
    ANIMATIONINFO info_{};
    bool changed_ = false;
};

// The bridge of controls in skinned windows: OS requests as the platform
// bridge does them, the references from the window's input router.
CWindowInput* InputOf(WindowHandle h) {
    CUIWnd* w = CUIWnd::FromHandle(h);
    return w ? w->InputOrNull() : nullptr;
}

class WindowHostBridge final : public IHostBridge {
public:
    void SendHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        PlatformHostBridge().SendHostMessage(h, m, w, l);
    }
    void PostHostMessage(WindowHandle h, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        PlatformHostBridge().PostHostMessage(h, m, w, l);
    }
    void InvalidateHost(WindowHandle h, const UIRect& r, bool frame, bool now) override {
        PlatformHostBridge().InvalidateHost(h, r, frame, now);
    }
    void StartHostTimer(WindowHandle h, unsigned id, unsigned ms) override {
        PlatformHostBridge().StartHostTimer(h, id, ms);
    }
    void StopHostTimer(WindowHandle h, unsigned id) override { PlatformHostBridge().StopHostTimer(h, id); }
    void SetCursor(NativeHandle cursor) override { PlatformHostBridge().SetCursor(cursor); }
    UIColor SystemMenuColor() override { return PlatformHostBridge().SystemMenuColor(); }
    CQuorUIBase* FocusControl(WindowHandle h) override {
        CWindowInput* input = InputOf(h);
        return input ? input->Focus() : nullptr;
    }
    CQuorUIBase* PressedControl(WindowHandle h) override {
        CWindowInput* input = InputOf(h);
        return input ? input->Pressed() : nullptr;
    }
    void SetFocusControl(WindowHandle h, CQuorUIBase* c) override {
        if (CWindowInput* input = InputOf(h)) input->SetFocusControl(c, false);
    }
    void ForgetControl(WindowHandle h, CQuorUIBase* c) override {
        if (CUIWnd* w = CUIWnd::FromHandle(h)) {
            if (w->InputOrNull()) w->Input().Forget(c);
            w->DropToolTip(c);
        }
    }
    void RegisterToolTip(WindowHandle h, CQuorUIBase* c) override {
        if (CUIWnd* w = CUIWnd::FromHandle(h)) w->UpdateToolTip(c);
    }
    UIPoint CursorInClient(WindowHandle h) override { return PlatformHostBridge().CursorInClient(h); }
};

void InstallBridge() {
    static WindowHostBridge bridge;
    static bool installed = false;
    if (installed) return;
    installed = true;
    SetHostBridge(&bridge);
}

}  // namespace

// --- CQuorSubclassWnd ---

static bool IsModalSysCommand(WPARAM wp) {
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
        try {
            return static_cast<LRESULT>(self->WindowProc(message, wp, lp));
        } catch (...) {
            // No exception crosses the window procedure.
            theLogger.Print(LogLevel::Error, "window layer: exception in message %u", message);
            return 0;
        }
    }
};

CQuorSubclassWnd::~CQuorSubclassWnd() {
    Unsubclass();
}

bool CQuorSubclassWnd::Subclass(WindowHandle hwnd) {
    if (!hwnd || !::IsWindow(Hwnd(hwnd))) return false;
    hwnd_ = hwnd;
    previous_ = reinterpret_cast<void*>(
        ::SetWindowLongPtrW(Hwnd(hwnd), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassThunk::Proc)));
    return previous_ != nullptr;
}

void CQuorSubclassWnd::Unsubclass() {
    if (hwnd_ && previous_ && ::IsWindow(Hwnd(hwnd_))) {
        ::SetWindowLongPtrW(Hwnd(hwnd_), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    previous_ = nullptr;
}

std::intptr_t CQuorSubclassWnd::CallPrevious(unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    if (!previous_) return ::DefWindowProcW(Hwnd(hwnd_), message, wp, lp);
    return ::CallWindowProcW(reinterpret_cast<WNDPROC>(previous_), Hwnd(hwnd_), message, wp, lp);
}

// --- CUIWnd ---

struct CUIWnd::Impl {
    // Style facts copied at attach.
    bool hasCaption = false;
    bool hasThickFrame = false;
    bool hasSysMenu = false;
    bool hasMaxBox = false;
    bool hasMinBox = false;
    bool dialogFrame = false;
    UISurface back;
    bool backNeedsBitmap = true;
    HWND tooltip = nullptr;
    // Controls registered with the tooltip window, with the rectangle and
    // text it has of each: a layout that changes neither sends nothing (a
    // tooltip message is dear under Wine, and every layout asks again).
    struct Tool {
        UIRect rect;
        std::wstring text;
    };
    std::map<CQuorUIBase*, Tool> tools;
    CQuorUIBase* ncHot = nullptr;  // frame child under the mouse
    bool ncTracking = false;
};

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
    InstallBridge();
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
    root_ = std::unique_ptr<CQuorWnd, void (*)(CQuorWnd*)>(tree.release(), tree.get_deleter());
    input_ = std::make_unique<CWindowInput>(root_.get(), *this);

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
    if (root_->GetShadowId() > 0) {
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

void CUIWnd::Detach() {
    HWND hwnd = Hwnd(Handle());
    if (!hwnd) return;
    Unsubclass();
    WindowMap().erase(hwnd);
    uidump::WindowDestroyed(hwnd);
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
    RECT client{};
    ::GetClientRect(hwnd, &client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
    ::InvalidateRect(hwnd, nullptr, FALSE);
    return true;
}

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

// --- tooltips ---

void CUIWnd::DropToolTip(CQuorUIBase* control) {
    if (!impl_->tooltip || impl_->tools.erase(control) == 0) return;
    TTTOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.hwnd = Hwnd(Handle());
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ::SendMessageW(impl_->tooltip, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

bool CUIWnd::EnsureToolTipWindow() {
    // Made for the first control with a tooltip to show, not with the
    // window: most windows (a shadow, most dialogs' first page) never need
    // one, and under Wine each costs 3-15 ms of the opening.
    if (impl_->tooltip) return true;
    HWND hwnd = Hwnd(Handle());
    impl_->tooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                       ::GetModuleHandleW(nullptr), nullptr);
    // Without a width limit a tooltip is one line: "\n" would not break it.
    if (impl_->tooltip) ::SendMessageW(impl_->tooltip, TTM_SETMAXTIPWIDTH, 0, kToolTipMaxWidth);
    return impl_->tooltip != nullptr;
}

void CUIWnd::UpdateToolTip(CQuorUIBase* control) {
    if (!control) return;
    // The control and everything inside it: a tool over each shown control
    // that has a tooltip, none over the others.
    bool shown = true;
    for (const CQuorUIBase* c = control; c; c = c->GetParent()) shown = shown && c->IsVisible();
    std::vector<std::pair<CQuorUIBase*, bool>> stack{{control, shown}};
    while (!stack.empty()) {
        auto [c, visible] = stack.back();
        stack.pop_back();
        visible = visible && c->IsVisible();
        // Only where it shows: not where its list's header or edge covers it.
        const UIRect r = visible ? VisibleRect(*c) : UIRect{};
        if (r.IsEmpty() || c->GetRawToolTip().empty()) {
            DropToolTip(c);
        } else if (EnsureToolTipWindow()) {
            std::wstring text = c->GetToolTipCached();
            const auto [tool, fresh] = impl_->tools.try_emplace(c);
            if (fresh || tool->second.rect != r || tool->second.text != text) {
                tool->second = {r, text};
                // No TTF_SUBCLASS: the window relays its mouse messages itself
                // (WindowProc), and subclassing it again for every tool that
                // comes and goes (a list's rows scrolling through) is dear.
                TTTOOLINFOW ti{};
                ti.cbSize = sizeof(ti);
                ti.hwnd = Hwnd(Handle());
                ti.uId = reinterpret_cast<UINT_PTR>(c);
                ti.rect = RECT{r.left, r.top, r.right, r.bottom};
                ti.lpszText = text.data();
                ::SendMessageW(impl_->tooltip, fresh ? TTM_ADDTOOLW : TTM_SETTOOLINFOW, 0,
                               reinterpret_cast<LPARAM>(&ti));
            }
        }
        for (const auto& child : c->Children()) stack.emplace_back(child.get(), visible);
    }
}

// --- maximise and restore ---

void CUIWnd::ToolkitMaximise() {
    HWND hwnd = Hwnd(Handle());
    MONITORINFO mi{};
    mi.cbSize = sizeof(mi);
    if (!::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi)) return;
    const UIRect target = placement_.Maximise(WindowRectOf(hwnd), RectOf(mi.rcWork));
    if (CQuorFrame* frame = root_ ? root_->GetFrame() : nullptr) {
        if (CQuorUIBase* max = frame->FindChild(L"btnSysmax")) max->ModifyState(StateChecked, StateUnchecked);
    }
    ::SetWindowPos(hwnd, nullptr, target.left, target.top, target.Width(), target.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void CUIWnd::ToolkitRestore() {
    HWND hwnd = Hwnd(Handle());
    if (CQuorFrame* frame = root_ ? root_->GetFrame() : nullptr) {
        if (CQuorUIBase* max = frame->FindChild(L"btnSysmax")) max->ModifyState(StateUnchecked, StateChecked);
    }
    const UIRect r = placement_.Restore();
    ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- painting ---

void CUIWnd::PaintLayered() {
    HWND hwnd = Hwnd(Handle());
    if (!root_) return;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    UISurface surface;
    if (client.right <= 0 || client.bottom <= 0 || !surface.Create(client.right, client.bottom)) return;
    root_->Paint(surface, {0, 0, client.right, client.bottom});
    ::SendMessageW(hwnd, kMsgBeforePaint, reinterpret_cast<WPARAM>(surface.NativeDC()), 0);
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    POINT dst{window.left, window.top};
    SIZE size{client.right, client.bottom};
    POINT src{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::UpdateLayeredWindow(hwnd, nullptr, &dst, &size, static_cast<HDC>(surface.NativeDC()), &src, 0, &blend, ULW_ALPHA);
}

namespace {

// Rows of pixels that are not the key colour (red 255, green at most 16,
// blue 255) make the region of a shaped window.
HRGN RegionFromImage(const UISurface& image) {
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    const std::uint32_t* pixels = image.Pixels();
    if (!pixels) return region;
    for (int y = 0; y < image.Height(); ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * image.Stride();
        int x = 0;
        while (x < image.Width()) {
            auto isKey = [&](int i) {
                const std::uint32_t p = row[i];
                return ((p >> 16) & 0xFF) == 255 && ((p >> 8) & 0xFF) <= 16 && (p & 0xFF) == 255;
            };
            while (x < image.Width() && isKey(x)) ++x;
            const int start = x;
            while (x < image.Width() && !isKey(x)) ++x;
            if (x > start) {
                HRGN run = ::CreateRectRgn(start, y, x, y + 1);
                ::CombineRgn(region, region, run, RGN_OR);
                ::DeleteObject(run);
            }
        }
    }
    return region;
}

}  // namespace

namespace {

struct WindowMetrics {
    UIRect window;  // screen
    UIRect client;  // window coordinates
};

WindowMetrics MetricsOf(HWND hwnd) {
    RECT w{};
    RECT c{};
    ::GetWindowRect(hwnd, &w);
    ::GetClientRect(hwnd, &c);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int dx = origin.x - w.left;
    const int dy = origin.y - w.top;
    return {RectOf(w), {dx, dy, dx + c.right, dy + c.bottom}};
}

}  // namespace

void CUIWnd::OnSize(unsigned type, int cx, int cy) {
    HWND hwnd = Hwnd(Handle());
    CQuorWnd& root = *root_;
    CQuorFrame* frame = root.GetFrame();
    const bool framed = frame && frame->IsVisible();
    const UIRect client{0, 0, cx, cy};
    if (client.Width() != root.GetRect().Width() || client.Height() != root.GetRect().Height()) {
        impl_->backNeedsBitmap = true;
    }
    root.SetRect(client);
    UISurface none;
    root.PrepareBackground(none);
    root.LayoutChildren(type, static_cast<unsigned>(cx), static_cast<unsigned>(cy));
    root.Invalidate();
    ::InvalidateRect(hwnd, nullptr, FALSE);
    if (framed) {
        const UIRect w = WindowRectOf(hwnd);
        frame->SetRect({0, 0, w.Width(), w.Height()});
        frame->PrepareBackground(none);
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
    }
    if (root.IsShaped()) {
        UISurface image;
        if (RenderWindowImage(image)) ::SetWindowRgn(hwnd, RegionFromImage(image), TRUE);
    }
    if (CWindowShadow* shadow = root.GetShadow()) shadow->SizeShadow();
    if (root.GetKind() == KindShadowRoot) PaintLayered();
}

bool CUIWnd::RenderWindowImage(UISurface& image) {
    HWND hwnd = Hwnd(Handle());
    if (!root_) return false;
    const WindowMetrics m = MetricsOf(hwnd);
    if (!image.Create(std::max(m.window.Width(), 1), std::max(m.window.Height(), 1))) return false;
    CQuorFrame* frame = root_->GetFrame();
    if (frame && frame->IsVisible()) frame->Render(image, active_);
    const UIRect client{0, 0, m.client.Width(), m.client.Height()};
    UISurface content;
    if (!client.IsEmpty() && content.Create(client.Width(), client.Height())) {
        root_->Paint(content, client);
        image.Copy(m.client, content, {0, 0});
    }
    return true;
}

std::intptr_t CUIWnd::OnNcLButtonDown(int hit, std::intptr_t lp) {
    HWND hwnd = Hwnd(Handle());
    input_->SetFocusControl(nullptr, false);
    CloseDropDown();
    CQuorFrame* frame = root_->GetFrame();
    switch (hit) {
        case HTSYSMENU:
            if (impl_->hasSysMenu) ::SetTimer(hwnd, kSystemMenuTimer, ::GetDoubleClickTime(), nullptr);
            return 0;
        case HTCLOSE:
        case HTMAXBUTTON:
        case HTMINBUTTON:
        case HTHELP:
        case NcObject:
            break;
        default:
            // Caption and sizing areas: the OS moves and sizes the window.
            return CallPrevious(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lp);
    }
    const UIRect w = WindowRectOf(hwnd);
    CQuorUIBase* child = CQuorUIBase::HitTest(frame, {GET_X_LPARAM(lp) - w.left, GET_Y_LPARAM(lp) - w.top}, true);
    // A disabled caption button neither presses nor acts.
    if (!child || child == frame || !child->IsEnabled()) return 0;
    if (!RunFrameButtonLoop(child)) return 0;
    switch (hit) {
        case HTMINBUTTON:
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lp);
            break;
        case HTMAXBUTTON:
            if (IsToolkitMaximised()) {
                ToolkitRestore();
            } else {
                ToolkitMaximise();
            }
            break;
        case HTCLOSE:
            ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lp);
            break;
        default:
            break;
    }
    return 0;
}

bool CUIWnd::RunFrameButtonLoop(CQuorUIBase* child) {
    HWND hwnd = Hwnd(Handle());
    impl_->ncHot = nullptr;
    const UIRect w0 = WindowRectOf(hwnd);
    POINT start{};
    ::GetCursorPos(&start);
    child->OnLButtonDown(0, {start.x - w0.left, start.y - w0.top});
    child->SetStateFlag(StateDown);
    child->Update();
    ::SetCapture(hwnd);
    bool clicked = false;
    MSG msg;
    CStallMeter::LoopScope buttonLoop;
    while (::GetCapture() == hwnd) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got < 0) break;
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            continue;
        }
        const UIRect w = WindowRectOf(hwnd);
        const UIPoint p{msg.pt.x - w.left, msg.pt.y - w.top};
        const bool over = child->GetRect().Contains(p);
        if (msg.message == WM_MOUSEMOVE) {
            if (over && (child->GetState() & StateHot)) {
                child->OnMouseMove(0, p);
            } else if (over && !(child->GetState() & StateDown)) {
                child->SetStateFlag(StateDown);
                child->Update();
            } else if (!over && (child->GetState() & StateDown)) {
                child->OnMouseLeave(0, p);
                child->SetStateFlag(StateNormal);
                child->Update();
            }
            continue;
        }
        if (over) {
            child->OnLButtonUp(0, p);
            clicked = true;
        }
        break;
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    if (!(child->GetState() & StateDisable)) child->SetStateFlag(StateNormal);
    child->Update();
    return clicked;
}

std::intptr_t CUIWnd::OnSysCommand(std::uintptr_t wp, std::intptr_t lp) {
    HWND hwnd = Hwnd(Handle());
    CWindowShadow* shadow = root_->GetShadow();
    ScopedNoMinAnimation quiet(shadow != nullptr);
    switch (wp & 0xFFF0) {
        case SC_MOVE: {
            const std::intptr_t result = CallPrevious(WM_SYSCOMMAND, wp, lp);
            if (shadow) shadow->MoveShadow();
            for (HWND up = ::GetParent(hwnd); up; up = ::GetParent(up)) {
                CUIWnd* owner = FromHandle(up);
                if (owner && owner->Root() && owner->Root()->GetShadow() && ::IsWindowVisible(up)) {
                    owner->Root()->GetShadow()->MoveShadow();
                }
            }
            return result;
        }
        case SC_MINIMIZE:
            placement_.Minimise();
            if (shadow) shadow->HideShadow();
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
        case SC_MAXIMIZE:
            ToolkitMaximise();
            return 0;
        case SC_RESTORE: {
            if (::IsIconic(hwnd)) {
                if (placement_.RestoreFromMinimised() == WindowState::Maximised) {
                    if (CQuorUIBase* max = root_->GetFrame()->FindChild(L"btnSysmax")) {
                        max->ModifyState(StateChecked, StateUnchecked);
                    }
                }
                const std::intptr_t result = CallPrevious(WM_SYSCOMMAND, wp, lp);
                if (shadow) shadow->ShowShadow();
                return result;
            }
            if (IsToolkitMaximised()) {
                ToolkitRestore();
                return 0;
            }
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
        }
        default:
            return CallPrevious(WM_SYSCOMMAND, wp, lp);
    }
}

std::intptr_t CUIWnd::WindowProc(unsigned message, std::uintptr_t wp, std::intptr_t lp) {
    HWND hwnd = Hwnd(Handle());
    if (!root_) return CallPrevious(message, wp, lp);
    CQuorWnd& root = *root_;
    CQuorFrame* frame = root.GetFrame();
    const bool framed = frame && frame->IsVisible();
    CWindowShadow* shadow = root.GetShadow();

    if (impl_->tooltip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        MSG relay{hwnd, message, wp, lp, static_cast<DWORD>(::GetMessageTime()), {}};
        ::SendMessageW(impl_->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
    }
    for (IUIMessageFilter* filter : std::vector<IUIMessageFilter*>(filters_)) {
        bool handled = false;
        const std::intptr_t result = filter->Filter(message, wp, lp, handled);
        if (handled) return result;
    }

    switch (message) {
        case kMsgUahDrawCaption:
            return 0;
        case kMsgPopupSystemMenu: {
            HMENU menu = ::GetSystemMenu(hwnd, FALSE);
            CStallMeter::LoopScope menuLoop;
            const UINT cmd = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, GET_X_LPARAM(lp), GET_Y_LPARAM(lp),
                                              0, hwnd, nullptr);
            if (cmd) ::PostMessageW(hwnd, WM_SYSCOMMAND, cmd, 0);
            return 0;
        }
        case WM_SIZE:
            if (wp != SIZE_MINIMIZED) OnSize(static_cast<unsigned>(wp), LOWORD(lp), HIWORD(lp));
            return CallPrevious(message, wp, lp);
        case WM_MOVE:
        case WM_ACTIVATE:
            if (shadow) shadow->MoveShadow();
            return CallPrevious(message, wp, lp);
        case WM_NCACTIVATE:
            if (shadow) shadow->MoveShadow();
            if (!framed) return CallPrevious(message, wp, lp);
            active_ = wp != FALSE;
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOERASE);
            return TRUE;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            if (root.GetKind() == KindShadowRoot) {
                ::ValidateRect(hwnd, nullptr);
                PaintLayered();
                return 0;
            }
            RECT updateRect{};
            if (!::GetUpdateRect(hwnd, &updateRect, FALSE) || ::IsRectEmpty(&updateRect)) {
                return CallPrevious(message, wp, lp);
            }
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT client{};
            ::GetClientRect(hwnd, &client);
            if (impl_->backNeedsBitmap || !impl_->back.IsValid() || impl_->back.Width() != client.right ||
                impl_->back.Height() != client.bottom) {
                impl_->back.Create(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
                impl_->backNeedsBitmap = false;
            }
            const UIRect update = RectOf(ps.rcPaint);
            root.Paint(impl_->back, update);
            ::SendMessageW(hwnd, kMsgBeforePaint, reinterpret_cast<WPARAM>(impl_->back.NativeDC()), 0);
            UISurface screen;
            screen.Attach(dc, client.right, client.bottom);
            screen.Copy(update, impl_->back, {update.left, update.top});
            ::EndPaint(hwnd, &ps);
            firstpaint::WindowPainted(Handle(), templateId_);
            if (uidump::Enabled()) uidump::WindowPainted(Handle(), root, std::to_wstring(templateId_));
            return 0;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lp);
            CallPrevious(message, wp, lp);
            info->ptMinTrackSize.x = root.GetMinWidth();
            info->ptMinTrackSize.y = root.GetMinHeight();
            return 0;
        }
        case WM_SETCURSOR: {
            if (LOWORD(lp) != HTCLIENT) return CallPrevious(message, wp, lp);
            POINT pt{};
            ::GetCursorPos(&pt);
            ::ScreenToClient(hwnd, &pt);
            CQuorUIBase* hit = CQuorUIBase::HitTest(&root, {pt.x, pt.y}, true);
            if (hit && hit->IsEnabled() && hit->OnSetCursor()) return TRUE;
            return CallPrevious(message, wp, lp);
        }
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK: {
            using Handler = void (CWindowInput::*)(unsigned, UIPoint);
            static const std::map<unsigned, Handler> handlers = {
                {WM_MOUSEMOVE, &CWindowInput::MouseMove},         {WM_LBUTTONDOWN, &CWindowInput::LButtonDown},
                {WM_LBUTTONUP, &CWindowInput::LButtonUp},         {WM_LBUTTONDBLCLK, &CWindowInput::LButtonDblClk},
                {WM_RBUTTONDOWN, &CWindowInput::RButtonDown},     {WM_RBUTTONUP, &CWindowInput::RButtonUp},
                {WM_RBUTTONDBLCLK, &CWindowInput::RButtonDblClk},
            };
            ((*input_).*handlers.at(message))(static_cast<unsigned>(wp), PointOf(lp));
            return CallPrevious(message, wp, lp);
        }
        case WM_MOUSELEAVE:
            input_->MouseLeave(0, {});
            return CallPrevious(message, wp, lp);
        case WM_MOUSEWHEEL: {
            POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            ::ScreenToClient(hwnd, &pt);
            input_->MouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), {pt.x, pt.y});
            return 0;
        }
        case WM_KEYDOWN:
            if (input_->KeyDown(static_cast<unsigned>(wp), static_cast<unsigned>(lp))) {
                return CallPrevious(message, wp, lp);
            }
            return 0;
        case WM_NEXTDLGCTL:
            if (LOWORD(lp) != 0) return CallPrevious(message, wp, lp);
            input_->NextDialogControl(wp != 0);
            return 0;
        case WM_TIMER: {
            if (wp == kSystemMenuTimer) {
                ::KillTimer(hwnd, kSystemMenuTimer);
                POINT pt{};
                ::GetCursorPos(&pt);
                ::SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
                ::SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
                WindowProc(kMsgPopupSystemMenu, 0, MAKELPARAM(pt.x, pt.y));
                ::InvalidateRect(hwnd, nullptr, FALSE);
                return 0;
            }
            DispatchTimer(manager_, Handle(), static_cast<unsigned>(wp));
            return 0;
        }
        case WM_SHOWWINDOW:
            if (!wp && uidump::Enabled()) uidump::WindowHidden(Handle(), root, std::to_wstring(templateId_));
            if (shadow) {
                // Before the window maps: a shadow shown after it would be
                // stacked above it (Wine maps unmanaged windows on top).
                ScopedNoMinAnimation quiet(true);
                if (wp) {
                    shadow->ShowShadow();
                } else {
                    shadow->HideShadow();
                }
            }
            return CallPrevious(message, wp, lp);
        case WM_SETTEXT: {
            const std::intptr_t result = CallPrevious(message, wp, lp);
            if (frame && lp) {
                if (auto resolved = frame->TakeWindowText(reinterpret_cast<const wchar_t*>(lp))) {
                    CallPrevious(message, wp, reinterpret_cast<LPARAM>(resolved->c_str()));
                }
                if (framed) ::RedrawWindow(hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE);
            }
            return result;
        }
        case WM_NCDESTROY: {
            const std::intptr_t result = CallPrevious(message, wp, lp);
            delete this;  // the window is gone: so is its skin
            return result;
        }
        default:
            break;
    }

    if (framed) {
        switch (message) {
            case WM_NCCALCSIZE: {
                auto* r = reinterpret_cast<RECT*>(lp);  // rgrc[0] when wp is TRUE
                const FrameBorders& b = frame->Borders();
                r->left += b.left;
                r->top += b.top;
                r->right -= b.right;
                r->bottom -= b.bottom;
                if (r->right < r->left) r->right = r->left;
                if (r->bottom < r->top) r->bottom = r->top;
                return 0;
            }
            case WM_NCPAINT: {
                const WindowMetrics m = MetricsOf(hwnd);
                UISurface image;
                if (!image.Create(m.window.Width(), m.window.Height())) return 0;
                // Always the active look: the inactive edges only shape the
                // region of shaped windows.
                frame->Render(image, true);
                HDC dc = ::GetWindowDC(hwnd);
                UISurface screen;
                screen.Attach(dc, m.window.Width(), m.window.Height());
                screen.ExcludeClip(m.client);
                screen.Copy({0, 0, m.window.Width(), m.window.Height()}, image, {0, 0});
                screen.ClearClip();
                ::ReleaseDC(hwnd, dc);
                return 0;
            }
            case WM_NCHITTEST: {
                const WindowMetrics m = MetricsOf(hwnd);
                NcHitQuery q;
                q.window = {m.window.Width(), m.window.Height()};
                q.borders = frame->Borders();
                q.point = {GET_X_LPARAM(lp) - m.window.left, GET_Y_LPARAM(lp) - m.window.top};
                q.minimised = ::IsIconic(hwnd) != FALSE;
                q.hasCaption = impl_->hasCaption;
                q.hasThickFrame = impl_->hasThickFrame;
                q.frame = frame;
                return NcHitTest(q);
            }
            case WM_NCMOUSEMOVE: {
                const WindowMetrics m = MetricsOf(hwnd);
                const UIPoint p{GET_X_LPARAM(lp) - m.window.left, GET_Y_LPARAM(lp) - m.window.top};
                CQuorUIBase* hit = CQuorUIBase::HitTest(frame, p, true);
                if (hit == frame) hit = nullptr;
                if (hit != impl_->ncHot) {
                    if (CQuorUIBase* old = impl_->ncHot) {
                        if (old->IsEnabled()) {
                            old->OnMouseLeave(0, p);
                            if (!(old->GetState() & StateDisable)) old->SetStateFlag(StateNormal);
                            old->Invalidate();
                        }
                    }
                    impl_->ncHot = hit;
                    if (hit && hit->IsEnabled()) {
                        hit->SetStateFlag(StateHot);
                        hit->OnMouseMove(0, p);
                        hit->Invalidate();
                    }
                }
                if (!impl_->ncTracking) {
                    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE | TME_NONCLIENT, hwnd, 0};
                    impl_->ncTracking = ::TrackMouseEvent(&tme) != FALSE;
                }
                return CallPrevious(message, wp, lp);
            }
            case WM_NCMOUSELEAVE:
                impl_->ncTracking = false;
                if (CQuorUIBase* old = impl_->ncHot) {
                    impl_->ncHot = nullptr;
                    if (old->IsEnabled()) {
                        old->OnMouseLeave(0, {});
                        old->SetStateFlag(StateNormal);
                        old->Invalidate();
                    }
                }
                return CallPrevious(message, wp, lp);
            case WM_NCLBUTTONDOWN:
                return OnNcLButtonDown(static_cast<int>(wp), lp);
            case WM_NCLBUTTONDBLCLK:
                ::KillTimer(hwnd, kSystemMenuTimer);
                if (::IsIconic(hwnd)) {
                    ::ShowWindow(hwnd, SW_RESTORE);
                    return 0;
                }
                if (wp == HTCAPTION && impl_->hasThickFrame) {
                    if (IsToolkitMaximised()) {
                        ToolkitRestore();
                    } else {
                        ToolkitMaximise();
                    }
                    return 0;
                }
                if (wp == HTVSCROLL || wp == HTHSCROLL) {
                    ::SendMessageW(hwnd, WM_SYSCOMMAND, wp == HTVSCROLL ? SC_VSCROLL : SC_HSCROLL, lp);
                    return 0;
                }
                return 0;
            case WM_SYSCOMMAND:
                return OnSysCommand(wp, lp);
            default:
                break;
        }
    }
    return CallPrevious(message, wp, lp);
}

// --- the skin of an OS window ---

bool ApplySkin(CSkinManager& manager, WindowHandle hwnd, int templateId) {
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

CQuorWnd* GetSkinWindow(WindowHandle hwnd) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w ? w->Root() : nullptr;
}

void RemoveSkin(WindowHandle hwnd) {
    delete CUIWnd::FromHandle(hwnd);
}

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
