/*
 * Shows a window's drop shadow as a separate layered popup kept directly behind its host. Create
 * makes the popup, gives it the shadow template as its skin and reads the edge widths from that
 * template. Showing, moving and sizing then all pass through Place, which grows the host's
 * rectangle by those edges and redraws the image only when its size differs from the last one
 * drawn. Until Create has succeeded there is no window, and the other calls do nothing.
 */
#include <windows.h>

#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

constexpr wchar_t kShadowClass[] = L"QuorWindowShadow";

bool RegisterShadowClass() {
    static bool registered = false;
    if (registered) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kShadowClass;
    // A class that already exists counts as registered. Failure is not remembered, so the next
    // Create tries again.
    registered = ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

}  // namespace

CWindowShadow::CWindowShadow(CSkinManager& manager, WindowHandle host, int templateId)
    : manager_(manager), host_(host), templateId_(templateId) {}

CWindowShadow::~CWindowShadow() {
    if (window_) ::DestroyWindow(static_cast<HWND>(window_));
}

bool CWindowShadow::Create() {
    if (window_) return true;
    if (!RegisterShadowClass()) return false;
    HWND hwnd = ::CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED | WS_EX_NOACTIVATE,
                                  kShadowClass, L"QuorShadow", WS_POPUP | WS_DISABLED, 0, 0, 0, 0,
                                  // Not owned by the host: an owned window always stays above its owner.
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) return false;
    window_ = hwnd;
    // Without its template the popup has nothing to show. It is destroyed and window_ cleared, so
    // that IsCreated answers false and a later Create starts afresh.
    if (!ApplySkin(manager_, hwnd, templateId_)) {
        ::DestroyWindow(hwnd);
        window_ = nullptr;
        return false;
    }
    root_ = GetSkinWindow(hwnd);
    root_->MarkShadowRoot();
    // At the host's scale, wherever the shadow's own window is.
    root_->SetDpi(WindowDpi(host_));
    ReadEdges();
    return true;
}

void CWindowShadow::SetDpi(int dpi) {
    if (root_ == nullptr || root_->GetDpi() == dpi) return;
    root_->SetDpi(dpi);
    ReadEdges();
    // Forgetting the drawn size makes Place draw again even if the rectangle comes out the same.
    // SizeShadow skips a hidden shadow, and then the next ShowShadow does the drawing.
    renderedWidth_ = renderedHeight_ = 0;
    SizeShadow();
}

// Each edge is the width or height of the template's child of that name. A missing child gives 0,
// so the shadow does not reach out on that side.
void CWindowShadow::ReadEdges() {
    auto width = [&](const wchar_t* name) {
        const CQuorUIBase* c = root_->FindChild(name);
        return c ? c->GetDesignRect().Width() : 0;
    };
    auto height = [&](const wchar_t* name) {
        const CQuorUIBase* c = root_->FindChild(name);
        return c ? c->GetDesignRect().Height() : 0;
    };
    edges_ = {width(L"left"), height(L"top"), width(L"right"), height(L"bottom")};
}

void CWindowShadow::Place(bool move, bool size, bool show) {
    HWND hwnd = static_cast<HWND>(window_);
    HWND host = static_cast<HWND>(host_);
    if (!hwnd || !host) return;
    RECT hr{};
    ::GetWindowRect(host, &hr);
    // With 8 pixels on every edge, a host at (100, 100, 500, 400) gives (92, 92, 508, 408), a
    // shadow of 416 by 316.
    const UIRect r = ShadowRect({hr.left, hr.top, hr.right, hr.bottom}, edges_);
    RECT before{};
    ::GetWindowRect(hwnd, &before);
    // SWP_NOZORDER is left out on purpose: each call, even a plain move, also puts the shadow back
    // behind its host.
    UINT flags = SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    if (!move) flags |= SWP_NOMOVE;
    if (!size) flags |= SWP_NOSIZE;
    if (show) flags |= SWP_SHOWWINDOW;
    // Right behind the host.
    ::SetWindowPos(hwnd, host, r.left, r.top, r.Width(), r.Height(), flags);
    // A layered window keeps its image while hidden: draw it only at a new
    // size, and only once (a new size of its window drew it already, in the
    // shadow window's WM_SIZE).
    if ((size || show) && (r.Width() != renderedWidth_ || r.Height() != renderedHeight_)) {
        const bool resized = size && (before.right - before.left != r.Width() || before.bottom - before.top != r.Height());
        if (!resized) Render();
        renderedWidth_ = r.Width();
        renderedHeight_ = r.Height();
    }
}

void CWindowShadow::Render() {
    if (CUIWnd* w = CUIWnd::FromHandle(window_)) w->PaintLayered();
}

void CWindowShadow::ShowShadow() {
    Place(true, true, true);
}

void CWindowShadow::MoveShadow() {
    // A hidden shadow need not follow its host, because ShowShadow sets both position and size.
    if (window_ && ::IsWindowVisible(static_cast<HWND>(window_))) Place(true, false, false);
}

void CWindowShadow::SizeShadow() {
    if (window_ && ::IsWindowVisible(static_cast<HWND>(window_))) Place(true, true, false);
}

void CWindowShadow::HideShadow() {
    if (window_) ::ShowWindow(static_cast<HWND>(window_), SW_HIDE);
}

}  // namespace QuorUI
