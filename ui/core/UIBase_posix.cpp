// Without an OS window system the controls' host requests go nowhere; the
// window layer or a test installs a bridge that records or routes them.
#include "ui/core/UIBase.h"

namespace QuorUI {

namespace {

class NullHostBridge final : public IHostBridge {
public:
    void SendHostMessage(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {}
    void PostHostMessage(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) override {}
    void InvalidateHost(WindowHandle, const UIRect&, bool, bool) override {}
    void StartHostTimer(WindowHandle, unsigned, unsigned) override {}
    void StopHostTimer(WindowHandle, unsigned) override {}
    void SetCursor(NativeHandle) override {}
    // The classic menu grey.
    UIColor SystemMenuColor() override { return MakeColor(240, 240, 240); }
    CQuorUIBase* FocusControl(WindowHandle) override { return nullptr; }
    CQuorUIBase* PressedControl(WindowHandle) override { return nullptr; }
    void SetFocusControl(WindowHandle, CQuorUIBase*) override {}
    void ForgetControl(WindowHandle, CQuorUIBase*) override {}
    void RegisterToolTip(WindowHandle, CQuorUIBase*) override {}
};

}  // namespace

IHostBridge& PlatformHostBridge() {
    static NullHostBridge bridge;
    return bridge;
}

}  // namespace QuorUI

namespace QuorUI {

// The native build has no surface layer: nothing is drawn.
void CQuorUIBase::Paint(UISurface&, const UIRect&) {}
void CQuorUIBase::PaintChildren(UISurface&, const UIRect&) {}
void CQuorUIBase::Repaint(UISurface&) {}
void CQuorUIBase::CopyParentSurface(UISurface&, const UIRect&) {}
void CQuorUIBase::CopyParentBackground(UISurface&) {}
void CQuorUIBase::CopySurface(UISurface&, const UIRect&) {}
void CQuorUIBase::BlendSurface(UISurface&, const UIRect&, int) {}
void CQuorUIBase::DrawImage(UISurface&, ImageAttribute&) {}
void CQuorUIBase::DrawText(UISurface&, const TextAttribute&) {}
void CQuorUIBase::DrawRoundrect(UISurface&, const RoundrectAttribute&) {}
void CQuorUIBase::DrawLine(UISurface&, const LineAttribute&) {}

}  // namespace QuorUI
