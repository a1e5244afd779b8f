// Mouse and keyboard routing of a skinned window into its control tree: the
// hot control (under the mouse), the pressed control (left button held) and
// the focus control, with the focus indicator and keyboard focus movement.
// The OS side (capture, leave tracking, the shared drop-down window,
// scrolling a control into view) is asked of a sink, so the routing is
// portable and tested natively; CUIWnd feeds it the window's messages.
#pragma once

#include "ui/core/UITypes.h"

namespace QuorUI {

class CQuorUIBase;

class IWindowInputSink {
public:
    virtual ~IWindowInputSink() = default;
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Ask for leave (and hover) notifications after the mouse entered.
    virtual void TrackMouseLeave() = 0;
    virtual void CloseDropDown() = 0;
    // The window scrolls so that a control that got the focus by keyboard is seen.
    virtual void EnsureVisible(CQuorUIBase* control) = 0;
};

// Key codes the router knows itself.
inline constexpr unsigned kKeyTab = 0x09;

class CWindowInput {
public:
    CWindowInput(CQuorUIBase* root, IWindowInputSink& sink) : root_(root), sink_(sink) {}

    CQuorUIBase* Root() const { return root_; }
    CQuorUIBase* Hot() const { return hot_; }
    CQuorUIBase* Pressed() const { return pressed_; }
    CQuorUIBase* Focus() const { return focus_; }

    // Points are client coordinates.
    void MouseMove(unsigned keys, UIPoint point);
    void MouseLeave(unsigned keys, UIPoint point);
    void LButtonDown(unsigned keys, UIPoint point);
    void LButtonUp(unsigned keys, UIPoint point);
    void LButtonDblClk(unsigned keys, UIPoint point);
    void RButtonDown(unsigned keys, UIPoint point);
    void RButtonUp(unsigned keys, UIPoint point);
    void RButtonDblClk(unsigned keys, UIPoint point);
    void MouseWheel(unsigned keys, short delta, UIPoint point);
    // True when the key should also reach the window's previous procedure.
    bool KeyDown(unsigned key, unsigned flags);
    // WM_NEXTDLGCTL with a zero second parameter: 0 next, 1 previous.
    void NextDialogControl(bool previous);

    // Moves the focus; by keyboard the focus indicator follows it and the
    // control is scrolled into view.
    void SetFocusControl(CQuorUIBase* control, bool byKeyboard);
    // Drops every reference to the control or to anything inside it.
    void Forget(CQuorUIBase* control);

private:
    CQuorUIBase* HitAt(UIPoint point) const;

    CQuorUIBase* root_;
    IWindowInputSink& sink_;
    CQuorUIBase* hot_ = nullptr;
    CQuorUIBase* pressed_ = nullptr;
    CQuorUIBase* focus_ = nullptr;
    bool tracking_ = false;
};

}  // namespace QuorUI
