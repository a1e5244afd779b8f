// Tooltips of skinned windows: one comctl32 tooltip window per skinned
// window, made on first need, with a tool over each shown control that has
// a tooltip text.
#include "ui/core/UIWndImpl.h"

// after windows.h, which it needs
#include <commctrl.h>

#include <utility>
#include <vector>

#include "ui/core/AccessKeys.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"

namespace QuorUI {

void CUIWnd::DropToolTip(CQuorUIBase* control) {
    if (impl_->tools.erase(control) == 0 || !impl_->tooltip) return;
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
    if (impl_->tooltip) {
        ::SendMessageW(impl_->tooltip, TTM_SETMAXTIPWIDTH, 0, ScaleToDpi(kToolTipMaxWidth, root_->GetDpi()));
    }
    return impl_->tooltip != nullptr;
}

void CUIWnd::CompleteToolTips() {
    if (!tooltipDeferred_) return;
    tooltipDeferred_ = false;
    if (impl_->tools.empty() || !EnsureToolTipWindow()) return;
    for (auto& [c, tool] : impl_->tools) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof(ti);
        ti.hwnd = Hwnd(Handle());
        ti.uId = reinterpret_cast<UINT_PTR>(c);
        ti.rect = RECT{tool.rect.left, tool.rect.top, tool.rect.right, tool.rect.bottom};
        ti.lpszText = tool.text.data();
        ::SendMessageW(impl_->tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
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
        } else if (tooltipDeferred_ || EnsureToolTipWindow()) {
            // A button's text as its tooltip reads without its access key.
            std::wstring text = WithoutAccessKey(c->GetToolTipCached());
            const auto [tool, fresh] = impl_->tools.try_emplace(c);
            if (fresh || tool->second.rect != r || tool->second.text != text) {
                tool->second = {r, text};
                // While the window is left out the tool is only noted
                // (CompleteToolTips adds it).
                if (impl_->tooltip) {
                    // No TTF_SUBCLASS: the window relays its mouse messages
                    // itself (WindowProc), and subclassing it again for every
                    // tool that comes and goes (a list's rows scrolling
                    // through) is dear.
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
        }
        for (const auto& child : c->Children()) stack.emplace_back(child.get(), visible);
    }
}

void CUIWnd::Handlers::RelayToToolTip(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    if (!w.impl_->tooltip || message < WM_MOUSEFIRST || message > WM_MOUSELAST) return;
    MSG relay{Hwnd(w.Handle()), message, wp, lp, static_cast<DWORD>(::GetMessageTime()), {}};
    ::SendMessageW(w.impl_->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

}  // namespace QuorUI
