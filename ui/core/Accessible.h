// What assistive technology (screen readers, UI automation) is told of a
// skinned window. Controls are not OS windows, so the window answers for
// them: each skinned window has one accessible object whose children are its
// visible controls, each with a name, a role, states, a place on the screen,
// a value and a default action. This unit is the portable model of that: the
// window layer (Accessible_win.cpp) serves it through IAccessible and raises
// the WinEvents; tests read it natively.
//
// A control class says what it is in one place, its AccessibleRole
// override (UIBase.h); DescribeAccessible adds the value, default action and
// states, DoDefaultAction runs the action. A role of RoleNone leaves the
// control out of the tree (panels, item parts); its children are still taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/UITypes.h"

namespace QuorUI {

class CQuorUIBase;

// The platform's role numbers (the values are the system's, so a client
// reads them as they are).
enum AccRole : int {
    RoleNone = 0,
    RoleMenuBar = 0x02,
    RoleClient = 0x0A,
    RoleMenuPopup = 0x0B,
    RoleMenuItem = 0x0C,
    RoleGrouping = 0x14,
    RoleColumnHeader = 0x19,
    RoleLink = 0x1E,
    RoleList = 0x21,
    RoleListItem = 0x22,
    RoleOutline = 0x23,
    RoleOutlineItem = 0x24,
    RolePageTab = 0x25,
    RoleGraphic = 0x28,
    RoleStaticText = 0x29,
    RoleText = 0x2A,  // editable text
    RolePushButton = 0x2B,
    RoleCheckButton = 0x2C,
    RoleRadioButton = 0x2D,
    RoleComboBox = 0x2E,
    RoleProgressBar = 0x30,
    RoleSlider = 0x33,
    RoleAnimation = 0x36,
};

// The platform's state bits.
enum AccState : std::uint32_t {
    AccUnavailable = 0x1,
    AccSelected = 0x2,
    AccFocused = 0x4,
    AccPressed = 0x8,
    AccChecked = 0x10,
    AccReadOnly = 0x40,
    AccHotTracked = 0x80,
    AccInvisible = 0x8000,
    AccOffscreen = 0x10000,
    AccFocusable = 0x100000,
    AccSelectable = 0x200000,
    AccLinked = 0x400000,
    AccMultiSelectable = 0x1000000,
    AccExtSelectable = 0x2000000,
    AccProtected = 0x20000000,
    AccHasPopup = 0x40000000,
};

// What a control (or one part of it, such as a list's row) exposes.
struct AccessibleFacts {
    int role = RoleNone;
    std::wstring name;
    bool hasValue = false;
    std::wstring value;
    std::wstring action;  // the default action's name; empty: none
    std::uint32_t states = 0;
    std::wstring description;
};

// The names of the default actions (as the system's own controls name them).
inline constexpr const wchar_t* kAccActionPress = L"Press";
inline constexpr const wchar_t* kAccActionCheck = L"Check";
inline constexpr const wchar_t* kAccActionUncheck = L"Uncheck";
inline constexpr const wchar_t* kAccActionOpen = L"Open";
inline constexpr const wchar_t* kAccActionSelect = L"Select";
inline constexpr const wchar_t* kAccActionClick = L"Click";

// The changes a client hears of (the window layer raises them as WinEvents).
enum class AccEvent { Focus, NameChange, StateChange, ValueChange, SelectionAdd, SelectionRemove, Show, Hide };
// Where the events go: the window layer installs its sink; without one
// (native builds, tests) they go nowhere. `part` is -1 for the control itself.
using AccEventSink = void (*)(const CQuorUIBase& control, AccEvent event, int part);
void SetAccEventSink(AccEventSink sink);
// Whether a sink listens (so a caller may skip working out an event's part).
bool AccEventsOn();
// Whether a role's text is its value (an edit's, a combo box's): the name
// then comes from the label or the tooltip, and a text change is a value change.
bool RoleHasValue(int role);
// Raises an event of an exposed control (one inside a control that exposes
// parts of its own, such as a list row's cell, raises nothing: the list
// raises for its rows).
void RaiseAccEvent(const CQuorUIBase& control, AccEvent event, int part = -1);

// The window's exposed controls in the order the keyboard walks them:
// depth-first in child order, visible controls only, each control with a
// role; a control that exposes parts of its own (a list's rows and columns)
// is taken without its children. The one place the tree's order comes from.
std::vector<CQuorUIBase*> AccessibleChildren(const CQuorUIBase& window);

// The control's name: for a control with a "label" attribute, the text of
// the control of that name in the same window; otherwise its text, the own
// text of its first text attribute, or its tooltip.
std::wstring AccessibleName(const CQuorUIBase& control);
// The control a "label" attribute names, searched in the control's window;
// null when there is no such attribute or no such control.
const CQuorUIBase* FindLabel(const CQuorUIBase& control);
// What a control shows as text: its text, else the own text of its first
// text attribute (resolved).
std::wstring ShownText(const CQuorUIBase& control);

// Everything a control exposes: its class's facts, the name, and the states
// that come from the control's flags (unavailable, invisible, focusable,
// focused, checked). `focus` is the window's focus control.
AccessibleFacts DescribeControl(const CQuorUIBase& control, const CQuorUIBase* focus);
// Whether a control answers for everything inside it (any role but none
// and grouping): what is inside is neither a child of the tree nor raises
// events of its own.
bool AnswersForInside(const CQuorUIBase& control);
// One part of a control (AccessiblePartCount > 0).
AccessibleFacts DescribePart(const CQuorUIBase& control, int part, const CQuorUIBase* focus);

}  // namespace QuorUI
