#include "ui/core/WindowLayout.h"

#include <algorithm>

#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

UIRect CWindowPlacement::Maximise(const UIRect& current, const UIRect& workArea) {
    if (state_ != WindowState::Maximised) restore_ = current;
    state_ = WindowState::Maximised;
    return workArea;
}

UIRect CWindowPlacement::Restore() {
    state_ = WindowState::Normal;
    return restore_;
}

void CWindowPlacement::Minimise() {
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
    return -notches * lines * 10;
}

namespace {

bool CanTakeFocus(const CQuorUIBase& c) {
    return c.IsFocusable() && c.IsVisible() && c.IsEnabled();
}

bool IsContainer(const CQuorUIBase& c) {
    return c.GetKind() == KindPanel && c.IsVisible() && c.IsEnabled() && !c.Children().empty();
}

// The next control in depth-first order after `c` (entering containers),
// staying inside `root`; null at the end.
// Panels are entered, never focused themselves.
bool IsTarget(const CQuorUIBase& c) {
    return CanTakeFocus(c) && c.GetKind() != KindPanel;
}

CQuorUIBase* StepForward(CQuorUIBase* root, CQuorUIBase* c, bool enter) {
    if (enter && IsContainer(*c)) return c->FirstChild();
    for (CQuorUIBase* up = c; up && up != root; up = up->GetParent()) {
        if (CQuorUIBase* next = up->NextSibling()) return next;
    }
    return nullptr;
}

CQuorUIBase* LastDescendant(CQuorUIBase* c) {
    while (IsContainer(*c)) c = c->Children().back().get();
    return c;
}

CQuorUIBase* StepBackward(CQuorUIBase* root, CQuorUIBase* c) {
    if (CQuorUIBase* prev = c->PreviousSibling()) return LastDescendant(prev);
    CQuorUIBase* parent = c->GetParent();
    return parent && parent != root ? parent : nullptr;
}

CQuorUIBase* FirstTabOrAny(CQuorUIBase* root) {
    if (CQuorUIBase* first = CQuorUIBase::FindFirstFocus(root)) return first;
    for (CQuorUIBase* c = root->FirstChild(); c; c = StepForward(root, c, true)) {
        if (IsTarget(*c)) return c;
    }
    return nullptr;
}

}  // namespace

CQuorUIBase* NextFocusControl(CQuorUIBase* root, CQuorUIBase* from) {
    if (!root) return nullptr;
    if (!from || from == root) return FirstTabOrAny(root);
    for (CQuorUIBase* c = StepForward(root, from, from->GetKind() == KindPanel); c; c = StepForward(root, c, true)) {
        if (IsTarget(*c)) return c;
    }
    // Past the last control: wrap round to the first.
    for (CQuorUIBase* c = root->FirstChild(); c && c != from; c = StepForward(root, c, true)) {
        if (IsTarget(*c)) return c;
    }
    return from;
}

CQuorUIBase* PreviousFocusControl(CQuorUIBase* root, CQuorUIBase* from) {
    if (!root) return nullptr;
    if (!from || from == root) return FirstTabOrAny(root);
    for (CQuorUIBase* c = StepBackward(root, from); c; c = StepBackward(root, c)) {
        if (IsTarget(*c)) return c;
    }
    // Before the first control: wrap round to the last.
    if (root->Children().empty()) return from;
    for (CQuorUIBase* c = LastDescendant(root->Children().back().get()); c && c != from; c = StepBackward(root, c)) {
        if (IsTarget(*c)) return c;
    }
    return from;
}

namespace {

const DrawAttribute* FindIndicator(const CQuorUIBase& control) {
    for (std::size_t i = 0; i < control.DrawAttributeCount(); ++i) {
        const DrawAttribute* a = control.DrawAttributeAt(i);
        if (a->kind == DrawKind::Roundrect && a->name == kFocusIndicatorName) return a;
    }
    return nullptr;
}

}  // namespace

bool HasFocusIndicator(const CQuorUIBase& control) {
    return FindIndicator(control) != nullptr;
}

void AddFocusIndicator(CQuorUIBase& control) {
    if (control.GetKind() == KindEdit || HasFocusIndicator(control)) return;
    RoundrectAttribute ring;
    ring.name = kFocusIndicatorName;
    ring.stateMask = 0x1FF;  // "all"
    ring.lineType = 2;       // dotted
    ring.lineWidth = 1;
    ring.transparent = true;
    ring.borderColor = L"RGB(181,181,181)";
    control.AddDrawAttribute(ring);
    control.Invalidate();
}

void RemoveFocusIndicator(CQuorUIBase& control) {
    if (const DrawAttribute* a = FindIndicator(control)) control.RemoveDrawAttribute(a);
}

}  // namespace QuorUI
