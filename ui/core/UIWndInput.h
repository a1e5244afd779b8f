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
    // Escape in a window without a cancel button: what its frame's close
    // button does.
    virtual void CloseByFrame() {}
};

// Key codes the router knows itself.
inline constexpr unsigned kKeyTab = 0x09;
inline constexpr unsigned kKeyReturn = 0x0D;
inline constexpr unsigned kKeyEscape = 0x1B;
inline constexpr unsigned kKeyLeft = 0x25;
inline constexpr unsigned kKeyUp = 0x26;
inline constexpr unsigned kKeyRight = 0x27;
inline constexpr unsigned kKeyDown = 0x28;
inline constexpr unsigned kKeyF4 = 0x73;

// A key pressed, with the modifiers held.
struct KeyStroke {
    unsigned key = 0;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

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

    // The window's keyboard rules, run before the key reaches any control
    // (what the dialog manager does for real controls). True when the rules
    // took the key; otherwise it goes on to the focused control.
    //   Tab, Shift+Tab   the next, previous stop of the focus chain
    //   Enter            presses the focused button; else the default button
    //   Escape           presses the cancel button; else the frame's close
    //   arrows           move inside a radio group and choose
    //   Alt+letter       presses the control with that access key, or
    //                    focuses the stop after the label that has it
    // A control keeps the keys its DialogCode asks for.
    bool DialogKey(const KeyStroke& stroke);
    // The window's default button and cancel button (visible or not).
    CQuorUIBase* DefaultButton() const;
    CQuorUIBase* CancelButton() const;
    // Whether the keyboard has been used since the last press of the mouse:
    // only then does the focused control show its focus mark.
    bool KeyboardCues() const { return cues_; }

    // Moves the focus; by keyboard the focus indicator follows it and the
    // control is scrolled into view.
    void SetFocusControl(CQuorUIBase* control, bool byKeyboard);
    // Drops every reference to the control or to anything inside it.
    void Forget(CQuorUIBase* control);

    // The default look goes to the focused push button, else to the
    // window's default button; called as the focus moves.
    void UpdateDefaultLook();

private:
    CQuorUIBase* HitAt(UIPoint point) const;
    bool AccessKeyDown(wchar_t key);
    bool ArrowInGroup(bool forward);
    void ShowCues();

    CQuorUIBase* root_;
    IWindowInputSink& sink_;
    CQuorUIBase* hot_ = nullptr;
    CQuorUIBase* pressed_ = nullptr;
    CQuorUIBase* focus_ = nullptr;
    CQuorUIBase* defaultShown_ = nullptr;
    bool tracking_ = false;
    bool cues_ = false;
};

}  // namespace QuorUI
