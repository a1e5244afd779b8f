// The window layer's bookkeeping that needs no OS window: the maximise,
// minimise and restore states, scroll positions from scroll codes and wheel
// notches, keyboard focus order over a control tree, the focus indicator and
// the drop shadow's rectangle. The window procedure (UIWnd_win.cpp) applies
// the answers to the real window.
#pragma once

#include <vector>

#include "ui/core/UITypes.h"

namespace QuorUI {

class CQuorUIBase;

enum class WindowState : int { Normal = 0, Maximised = 1, Minimised = 2 };

// Toolkit maximise and restore, and minimise with the state to return to.
class CWindowPlacement {
public:
    WindowState State() const { return state_; }
    bool IsMaximised() const {
        return state_ == WindowState::Maximised ||
               (state_ == WindowState::Minimised && remembered_ == WindowState::Maximised);
    }

    // Remembers `current` and answers where the window goes: the work area.
    UIRect Maximise(const UIRect& current, const UIRect& workArea);
    // The remembered rectangle; the state becomes normal.
    UIRect Restore();
    // Remembers the present state (normal or maximised).
    void Minimise();
    // Back from minimised: the remembered state becomes current again.
    WindowState RestoreFromMinimised();
    const UIRect& RestoreRect() const { return restore_; }

private:
    WindowState state_ = WindowState::Normal;
    WindowState remembered_ = WindowState::Normal;
    UIRect restore_;
};

// The new scroll position for a scroll command (codes of ScrollCode), clamped
// to 0 .. maximum; a line is `line` pixels.
int ApplyScrollCode(int code, int value, int position, int page, int maximum, int line = 10);

// Pixels one wheel movement scrolls (negative: towards the top) for a wheel
// delta and the system's wheel-scroll-lines setting; a line is 10 pixels.
int WheelScrollPixels(int delta, int lines);

// The system's wheel-scroll-lines setting (3 where there is no system).
int SystemWheelScrollLines();

// Keyboard focus order. The chain holds the tab stops (a "tab" position, or
// focusable) that are visible and enabled, found depth-first (entering
// panels, never lists, edits or combo boxes): those with a position first, in
// its order, then the rest in tree order. A radio group is one stop, its
// checked button (or its first). Next and previous go round the chain from
// `from` (or from the ancestor of it that is in the chain); null `from`
// gives the first.
std::vector<CQuorUIBase*> FocusChain(CQuorUIBase* root);
CQuorUIBase* NextFocusControl(CQuorUIBase* root, CQuorUIBase* from);
CQuorUIBase* PreviousFocusControl(CQuorUIBase* root, CQuorUIBase* from);
// The first stop of the chain after `control` in tree order (the edit a
// label names); null when none follows.
CQuorUIBase* StopAfter(CQuorUIBase* root, CQuorUIBase* control);
// The visible, enabled buttons of a control's radio group among its
// siblings, in tree order (with the control itself); empty for no group.
std::vector<CQuorUIBase*> RadioGroupOf(CQuorUIBase* control);

// The dotted round rectangle that marks the keyboard focus.
inline constexpr wchar_t kFocusIndicatorName[] = L"__@123focus_item";
// Adds the indicator to a control (not to edits) once; removes it.
void AddFocusIndicator(CQuorUIBase& control);
void RemoveFocusIndicator(CQuorUIBase& control);
bool HasFocusIndicator(const CQuorUIBase& control);

// The ring of the window's default push button (the focused push button
// takes it while it has the focus).
inline constexpr wchar_t kDefaultLookName[] = L"__@124default_item";
void AddDefaultLook(CQuorUIBase& control);
void RemoveDefaultLook(CQuorUIBase& control);
bool HasDefaultLook(const CQuorUIBase& control);

// The shadow window's rectangle: the host's rectangle grown by the edges.
struct ShadowEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
constexpr UIRect ShadowRect(const UIRect& host, const ShadowEdges& e) {
    return {host.left - e.left, host.top - e.top, host.right + e.right, host.bottom + e.bottom};
}

}  // namespace QuorUI
