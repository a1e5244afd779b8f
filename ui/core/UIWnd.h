// CUIWnd: the window layer. It subclasses an OS window, builds the skin
// window template's control tree for it and from then on turns the window's
// messages into control operations: back-buffered painting, sizing and
// layout, mouse and keyboard routing (UIWndInput.h), the skinned non-client
// area with its caption buttons, toolkit maximise and restore, shaped window
// regions, the drop shadow and tooltips. It is also the host bridge of the
// controls that live in skinned windows.
//
// A global map from OS window to CUIWnd lets any control reach its window.
// Everything runs on the UI thread that owns the windows; the map is not locked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/core/UIWndInput.h"
#include "ui/core/WindowLayout.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CQuorUIBase;
class CQuorWnd;
class CSkinManager;
class UISurface;

// Sees every window message first (the edit control's text services).
class IUIMessageFilter {
public:
    virtual ~IUIMessageFilter() = default;
    virtual std::intptr_t Filter(unsigned message, std::uintptr_t wparam, std::intptr_t lparam, bool& handled) = 0;
};

// A window procedure replaced by a member function; messages it does not
// handle go to the previous procedure.
class CQuorSubclassWnd {
public:
    CQuorSubclassWnd() = default;
    virtual ~CQuorSubclassWnd();
    CQuorSubclassWnd(const CQuorSubclassWnd&) = delete;
    CQuorSubclassWnd& operator=(const CQuorSubclassWnd&) = delete;

    WindowHandle Handle() const { return hwnd_; }
    // The skin template the window was built from; -1 when none.
    virtual int SkinId() const { return -1; }

protected:
    bool Subclass(WindowHandle hwnd);
    void Unsubclass();
    std::intptr_t CallPrevious(unsigned message, std::uintptr_t wparam, std::intptr_t lparam);
    virtual std::intptr_t WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;

private:
    friend struct SubclassThunk;
    WindowHandle hwnd_ = nullptr;
    void* previous_ = nullptr;
};

class CUIWnd final : public CQuorSubclassWnd, public IWindowInputSink {
public:
    explicit CUIWnd(CSkinManager& manager);
    ~CUIWnd() override;

    // Subclasses the window and builds template `templateId` for it; false
    // (and detached again) when the skin has no such template.
    [[nodiscard]] bool Attach(WindowHandle hwnd, int templateId);
    // Restores the previous procedure and deletes the control tree.
    void Detach();
    // A fresh control tree from the window's template, in place of the one
    // it has: nothing a run changed in the controls survives. The OS window,
    // its shadow and its tooltip window stay as they are. False (the old tree
    // kept) when the template cannot be built.
    bool Rebuild();
    // Makes the OS windows that Attach left out under a ScopedLeanSkin: the
    // drop shadow (shown by a message of its own when the window is) and the
    // tooltip window with the tools noted meanwhile. Nothing when none was
    // left out.
    void CompleteDeferred();

    static CUIWnd* FromHandle(WindowHandle hwnd);

    CQuorWnd* Root() const { return root_.get(); }
    CWindowInput& Input() { return *input_; }
    // Null until Attach has built the window's input routing: controls built
    // while the window attaches may already ask for focus.
    CWindowInput* InputOrNull() { return input_.get(); }
    int TemplateId() const { return templateId_; }
    int SkinId() const override { return templateId_; }
    bool IsActive() const { return active_; }

    void AddMessageFilter(IUIMessageFilter* filter);
    void RemoveMessageFilter(IUIMessageFilter* filter);

    // Toolkit maximise: the work area of the window's monitor; restore goes
    // back to the exact rectangle maximise left.
    void ToolkitMaximise();
    void ToolkitRestore();
    bool IsToolkitMaximised() const { return placement_.State() == WindowState::Maximised; }
    const CWindowPlacement& Placement() const { return placement_; }

    // The layered window of a shadow root: paints it with per-pixel alpha.
    void PaintLayered();
    // The whole window as it looks (frame and client area) into a memory
    // surface of the window's size.
    bool RenderWindowImage(UISurface& image);

    // The host bridge's side: the tooltip tools of a control and everything
    // inside it follow their visibility, rectangles and texts; a removed
    // control's tool goes.
    void UpdateToolTip(CQuorUIBase* control);
    void DropToolTip(CQuorUIBase* control);

protected:
    std::intptr_t WindowProc(unsigned message, std::uintptr_t wparam, std::intptr_t lparam) override;

    // IWindowInputSink
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void TrackMouseLeave() override;
    void CloseDropDown() override;
    void EnsureVisible(CQuorUIBase* control) override;
    void CloseByFrame() override;

public:
    // The window's keyboard rules for a key message (CWindowInput::DialogKey).
    bool DialogKey(unsigned message, std::uintptr_t wp, std::intptr_t lp);

private:
private:
    struct Impl;      // the state beside the tree (UIWndImpl.h)
    struct Handlers;  // the message handlers (UIWndImpl.h)

    void OnSize(unsigned type, int cx, int cy);
    // The tooltip window, made on first need; false when it cannot be.
    bool EnsureToolTipWindow();
    // Shows the shadow of a window that is shown already (not minimised or
    // maximised), and stacks the window above it again once it has mapped.
    void ShowShadowBehind();
    // The tooltip window that Attach left out, with the tools noted since.
    void CompleteToolTips();
    std::intptr_t OnNcLButtonDown(int hit, std::intptr_t lparam);
    std::intptr_t OnSysCommand(std::uintptr_t wparam, std::intptr_t lparam);
    // Holds the mouse over a frame child until the button is released;
    // true when it was released over the child.
    bool RunFrameButtonLoop(CQuorUIBase* child);

    CSkinManager& manager_;
    int templateId_ = 0;
    std::unique_ptr<CQuorWnd, void (*)(CQuorWnd*)> root_;
    std::unique_ptr<CWindowInput> input_;
    std::unique_ptr<Impl> impl_;
    CWindowPlacement placement_;
    bool active_ = true;
    bool shadowDeferred_ = false;
    bool tooltipDeferred_ = false;  // tools noted, the tooltip window not made yet
    std::vector<IUIMessageFilter*> filters_;
};

// While one lives, windows skinned on this thread leave the OS windows of
// their own that their first paint does without for later: the drop shadow
// (a layered window with its image) and the tooltip window (the common
// controls' library with it). A program's first window paints sooner so.
// CompleteDeferredSkin makes them.
class ScopedLeanSkin {
public:
    ScopedLeanSkin();
    ~ScopedLeanSkin();
    ScopedLeanSkin(const ScopedLeanSkin&) = delete;
    ScopedLeanSkin& operator=(const ScopedLeanSkin&) = delete;

private:
    bool previous_;
};
// What a skinned window left for later (CUIWnd::CompleteDeferred), made now.
void CompleteDeferredSkin(WindowHandle hwnd);

// Skins an OS window with a window template (once: an already skinned
// window keeps its skin). False when the template does not exist.
[[nodiscard]] bool ApplySkin(CSkinManager& manager, WindowHandle hwnd, int templateId);
// A skinned window's control tree made anew from its template (CUIWnd::Rebuild).
bool RebuildSkin(WindowHandle hwnd);
// The root control of a skinned window, or null.
CQuorWnd* GetSkinWindow(WindowHandle hwnd);
void RemoveSkin(WindowHandle hwnd);
bool AddMessageFilter(WindowHandle hwnd, IUIMessageFilter* filter);
bool RemoveMessageFilter(WindowHandle hwnd, IUIMessageFilter* filter);
// The whole skinned window (frame and client area) into `image`, created at
// the window's size. False for a window without a skin.
bool RenderSkinnedWindow(WindowHandle hwnd, UISurface& image);
// Called when a mouse button goes down in a skinned window, before the press
// is routed; the combo boxes' drop-down closes from here. Null for none.
using DropDownPressHook = void (*)(CSkinManager& manager, WindowHandle pressed);
void SetDropDownPressHook(DropDownPressHook hook);

// The keyboard rules of the skinned window that a key message (WM_KEYDOWN,
// WM_SYSKEYDOWN) is for, run before the message is translated and
// dispatched: true when they took it. A program's message loop calls this
// in place of the dialog manager's IsDialogMessage.
bool TranslateDialogKey(WindowHandle hwnd, unsigned message, std::uintptr_t wp, std::intptr_t lp);
// The focus control of a skinned window, or null.
CQuorUIBase* GetFocusControl(WindowHandle hwnd);

// Window messages of the layer.
inline constexpr unsigned kMsgBeforePaint = 7893;  // wParam: the back buffer's drawing context
inline constexpr unsigned kSystemMenuTimer = 50;
// Restacks a window over the shadow made for it while it showed, once the
// shadow has mapped (CUIWnd::CompleteDeferred).
inline constexpr unsigned kShadowRestackTimer = 51;
// Shows the shadow made for a shown window (CUIWnd::CompleteDeferred).
inline constexpr unsigned kShadowShowTimer = 52;
// Posted to itself by a window whose accessible object was asked for a
// default action; wParam: the element's event id.
inline constexpr unsigned kMsgAccDefaultAction = 7910;
// Tooltips wrap at this width (pixels), and break at each "\n".
inline constexpr int kToolTipMaxWidth = 400;

}  // namespace QuorUI
