#include "ui/core/WindowLayout.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

UIRect CWindowPlacement::Maximise(const UIRect& current, const UIRect& workArea) {
    // A second Maximise must not save the already maximised rectangle, or Restore would have
    // nowhere smaller to go.
    if (state_ != WindowState::Maximised) restore_ = current;
    state_ = WindowState::Maximised;
    return workArea;
}

UIRect CWindowPlacement::Restore() {
    state_ = WindowState::Normal;
    return restore_;
}

void CWindowPlacement::Minimise() {
    // Minimising twice keeps the first remembered state; otherwise Minimised itself would be
    // remembered and RestoreFromMinimised could not leave it.
    if (state_ != WindowState::Minimised) remembered_ = state_;
    state_ = WindowState::Minimised;
}

WindowState CWindowPlacement::RestoreFromMinimised() {
    if (state_ == WindowState::Minimised) state_ = remembered_;
    return state_;
}

int ApplyScrollCode(int code, int value, int position, int page, int maximum, int line) {
    int next = position;
    switch (code) {
        case ScrollLineUp:
            next = position - line;
            break;
        case ScrollLineDown:
            next = position + line;
            break;
        case ScrollPageUp:
            next = position - page;
            break;
        case ScrollPageDown:
            next = position + page;
            break;
        case ScrollThumbTrack:
            next = value;
            break;
        case ScrollToStart:
            next = 0;
            break;
        case ScrollToEnd:
            next = maximum;
            break;
        default:
            break;
    }
    return std::clamp(next, 0, std::max(0, maximum));
}

int WheelScrollPixels(int delta, int lines) {
    // One notch is 120; the wheel turned away from the user scrolls up.
    const int notches = delta / 120;
    // With 3 lines, a delta of 120 gives -30 and -240 gives 60. The division drops any part of a
    // notch.
    return -notches * lines * 10;
}

namespace {

bool CanTakeFocus(const CQuorUIBase& c) {
    return c.IsTabStop() && c.IsVisible() && c.IsEnabled();
}

// A hidden, disabled or empty panel is not entered, so the walk passes over all it holds. The
// check for children also lets callers take the first or last child directly.
bool IsContainer(const CQuorUIBase& c) {
    return c.GetKind() == KindPanel && c.IsVisible() && c.IsEnabled() && !c.Children().empty();
}

// Panels are entered, never focused themselves.
bool IsTarget(const CQuorUIBase& c) {
    return CanTakeFocus(c) && c.GetKind() != KindPanel;
}

// The next control in depth-first order after `c` (entering containers),
// staying inside `root`; null at the end.
CQuorUIBase* StepForward(CQuorUIBase* root, CQuorUIBase* c, bool enter) {
    if (enter && IsContainer(*c)) return c->FirstChild();
    for (CQuorUIBase* up = c; up && up != root; up = up->GetParent()) {
        if (CQuorUIBase* next = up->NextSibling()) return next;
    }
    return nullptr;
}

bool IsRadio(const CQuorUIBase& c) {
    return (c.DialogCode() & DlgRadio) != 0 && c.DialogGroup() != 0;
}

bool SameGroup(const CQuorUIBase& a, const CQuorUIBase& b) {
    return IsRadio(a) && IsRadio(b) && a.GetParent() == b.GetParent() && a.DialogGroup() == b.DialogGroup();
}

bool IsChecked(const CQuorUIBase& c) {
    return (c.GetState() & StateChecked) != 0;
}

}  // namespace

std::vector<CQuorUIBase*> FocusChain(CQuorUIBase* root) {
    std::vector<CQuorUIBase*> all;
    if (!root) return all;
    for (CQuorUIBase* c = root->FirstChild(); c; c = StepForward(root, c, true)) {
        if (IsTarget(*c)) all.push_back(c);
    }
    // Declared positions first, in their order; the rest after them in tree order.
    std::stable_sort(all.begin(), all.end(), [](const CQuorUIBase* a, const CQuorUIBase* b) {
        const int ta = a->GetTab() < 0 ? INT_MAX : a->GetTab();
        const int tb = b->GetTab() < 0 ? INT_MAX : b->GetTab();
        return ta < tb;
    });
    // A radio group is one stop: its checked button, or its first.
    std::vector<CQuorUIBase*> chain;
    for (CQuorUIBase* c : all) {
        if (IsRadio(*c)) {
            bool skip = false;
            for (CQuorUIBase* other : all) {
                if (other == c || !SameGroup(*c, *other)) continue;
                if (IsChecked(*other) && !IsChecked(*c)) skip = true;
            }
            if (!skip && !IsChecked(*c)) {
                // None checked: the first of the group stands for it.
                for (CQuorUIBase* kept : chain) skip = skip || SameGroup(*c, *kept);
            }
            if (skip) continue;
        }
        chain.push_back(c);
    }
    return chain;
}

CQuorUIBase* StopAfter(CQuorUIBase* root, CQuorUIBase* control) {
    if (!root || !control) return nullptr;
    const std::vector<CQuorUIBase*> chain = FocusChain(root);
    for (CQuorUIBase* c = StepForward(root, control, false); c; c = StepForward(root, c, true)) {
        if (std::find(chain.begin(), chain.end(), c) != chain.end()) return c;
    }
    return nullptr;
}

std::vector<CQuorUIBase*> RadioGroupOf(CQuorUIBase* control) {
    std::vector<CQuorUIBase*> group;
    if (!control || !IsRadio(*control) || !control->GetParent()) return group;
    for (const auto& c : control->GetParent()->Children()) {
        if (c.get() == control || (SameGroup(*control, *c) && c->IsVisible() && c->IsEnabled()))
            group.push_back(c.get());
    }
    return group;
}

namespace {

// Where `from` stands in the chain: itself, or the nearest ancestor that is
// in it (a list's row stands for its list); the end when neither is.
std::size_t PlaceInChain(const std::vector<CQuorUIBase*>& chain, CQuorUIBase* from) {
    for (CQuorUIBase* c = from; c; c = c->GetParent()) {
        const auto it = std::find(chain.begin(), chain.end(), c);
        if (it != chain.end()) return static_cast<std::size_t>(it - chain.begin());
        // An unchecked radio button stands where its group does.
        for (std::size_t i = 0; i < chain.size(); ++i) {
            if (SameGroup(*c, *chain[i])) return i;
        }
    }
    return chain.size();
}

}  // namespace

CQuorUIBase* NextFocusControl(CQuorUIBase* root, CQuorUIBase* from) {
    if (!root) return nullptr;
    const std::vector<CQuorUIBase*> chain = FocusChain(root);
    if (chain.empty()) return from == root ? nullptr : from;
    if (!from || from == root) return chain.front();
    const std::size_t at = PlaceInChain(chain, from);
    if (at == chain.size()) return chain.front();
    return chain[(at + 1) % chain.size()];
}

CQuorUIBase* PreviousFocusControl(CQuorUIBase* root, CQuorUIBase* from) {
    if (!root) return nullptr;
    const std::vector<CQuorUIBase*> chain = FocusChain(root);
    if (chain.empty()) return from == root ? nullptr : from;
    if (!from || from == root) return chain.front();
    const std::size_t at = PlaceInChain(chain, from);
    if (at == chain.size()) return chain.back();
    return chain[(at + chain.size() - 1) % chain.size()];
}

namespace {

const DrawAttribute* FindIndicator(const CQuorUIBase& control, const wchar_t* name) {
    for (std::size_t i = 0; i < control.DrawAttributeCount(); ++i) {
        const DrawAttribute* a = control.DrawAttributeAt(i);
        if (a->kind == DrawKind::Roundrect && a->name == name) return a;
    }
    return nullptr;
}

}  // namespace

bool HasFocusIndicator(const CQuorUIBase& control) {
    return FindIndicator(control, kFocusIndicatorName) != nullptr;
}

namespace {

// A ring drawn over the control with its other attributes ("all" states),
// so it scales with them.
void AddRing(CQuorUIBase& control, const wchar_t* name, int lineType, int width, int round, const wchar_t* colour,
             int inset = 0) {
    RoundrectAttribute ring;
    const UIRect r = control.GetRect();
    if (inset > 0 && r.Width() > 4 * inset && r.Height() > 4 * inset) {
        ring.left = inset;
        ring.top = inset;
        ring.width = r.Width() - 2 * inset;
        ring.height = r.Height() - 2 * inset;
    }
    ring.name = name;
    ring.stateMask = 0x1FF;  // "all"
    ring.lineType = lineType;
    ring.lineWidth = width;
    ring.roundWidth = round;
    ring.roundHeight = round;
    ring.transparent = true;
    ring.borderColor = colour;
    control.AddDrawAttribute(ring);
    control.Invalidate();
}

void RemoveRing(CQuorUIBase& control, const wchar_t* name) {
    if (const DrawAttribute* a = FindIndicator(control, name)) control.RemoveDrawAttribute(a);
}

}  // namespace

void AddFocusIndicator(CQuorUIBase& control) {
    if (control.GetKind() == KindEdit || HasFocusIndicator(control)) return;
    // Inside a push button's edge, where its default ring does not cover it.
    const int inset = (control.DialogCode() & DlgPushButton) ? 3 : 0;
    AddRing(control, kFocusIndicatorName, 2 /* dotted */, 1, 0, L"RGB(181,181,181)", inset);
}

void RemoveFocusIndicator(CQuorUIBase& control) {
    RemoveRing(control, kFocusIndicatorName);
}

bool HasDefaultLook(const CQuorUIBase& control) {
    return FindIndicator(control, kDefaultLookName) != nullptr;
}

void AddDefaultLook(CQuorUIBase& control) {
    // A darker ring just inside the button's edge, as Windows draws its
    // default push button.
    if (!HasDefaultLook(control)) AddRing(control, kDefaultLookName, 0 /* solid */, 2, 4, L"RGB(20,86,160)");
}

void RemoveDefaultLook(CQuorUIBase& control) {
    RemoveRing(control, kDefaultLookName);
}

}  // namespace QuorUI
