/*
 * Turns the control tree into what an accessibility client sees: a flat, ordered list of controls,
 * the facts about each, and change events. AnswersForInside draws the line that both the list and
 * the events keep to: what lies inside such a control is neither listed nor heard. Names come from
 * a label, the control's shown text or its tooltip, in that order of preference. The event sink is
 * one pointer shared by the process, and events are dropped while it is null.
 */
#include "ui/core/Accessible.h"

#include <algorithm>
#include <functional>
#include <map>

#include "ui/core/AccessKeys.h"
#include "ui/core/UIBase.h"
#include "ui/core/WindowLayout.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

AccEventSink g_eventSink = nullptr;

const CQuorUIBase& TopOf(const CQuorUIBase& control) {
    const CQuorUIBase* top = &control;
    while (top->GetParent()) top = top->GetParent();
    return *top;
}

// Depth first in tree order, so with duplicate names the first one met wins; the root itself is
// not tested.
const CQuorUIBase* FindByName(const CQuorUIBase& root, std::wstring_view name) {
    for (const auto& child : root.Children()) {
        if (child->GetName() == name) return child.get();
        if (const CQuorUIBase* inner = FindByName(*child, name)) return inner;
    }
    return nullptr;
}

void Collect(const CQuorUIBase& control, std::vector<CQuorUIBase*>& out) {
    for (const auto& child : control.Children()) {
        // A hidden control takes its whole branch out of the list, whatever its children's own
        // visibility.
        if (!child->IsVisible()) continue;
        if (child->AccessibleRole() != RoleNone) out.push_back(child.get());
        // A grouping is listed and its contents follow it in the same flat list; other roles keep
        // their contents to themselves.
        if (!AnswersForInside(*child)) Collect(*child, out);
    }
}

bool Inside(const CQuorUIBase* control, const CQuorUIBase* ancestor) {
    for (; control; control = control->GetParent()) {
        if (control == ancestor) return true;
    }
    return false;
}

}  // namespace

bool AnswersForInside(const CQuorUIBase& control) {
    const int role = control.AccessibleRole();
    return role != RoleNone && role != RoleGrouping;
}

std::vector<CQuorUIBase*> AccessibleChildren(const CQuorUIBase& window) {
    std::vector<CQuorUIBase*> out;
    Collect(window, out);
    // The keyboard's order: the tab stops as the focus chain has them, and
    // every other control (a label, a picture) just before the stop that
    // follows it in the tree, so that a label still comes before its edit.
    const std::vector<CQuorUIBase*> chain = FocusChain(const_cast<CQuorUIBase*>(&window));
    std::map<const CQuorUIBase*, std::size_t> stop;
    for (std::size_t i = 0; i < chain.size(); ++i) stop[chain[i]] = i;
    // Sort key: the stop's place in the chain, then 0 for a control leading up to it or 1 for the
    // stop itself. With label A, edit A, label B, edit B in the tree and edit B first in the
    // chain, the keys are {1,0}, {1,1}, {0,0}, {0,1}, giving label B, edit B, label A, edit A.
    std::map<const CQuorUIBase*, std::pair<std::size_t, int>> key;
    // Controls after the last listed stop keep this value and so sort behind every stop.
    std::size_t next = chain.size();
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
        const auto found = stop.find(*it);
        if (found != stop.end()) next = found->second;
        key[*it] = {next, found != stop.end() ? 1 : 0};
    }
    // Stable, because several controls before one stop share a key and must keep their tree order.
    std::stable_sort(out.begin(), out.end(),
                     [&key](const CQuorUIBase* a, const CQuorUIBase* b) { return key.at(a) < key.at(b); });
    return out;
}

std::wstring ShownText(const CQuorUIBase& control) {
    std::wstring text = control.GetText();
    if (!text.empty()) return text;
    // With no text of its own, the control shows its first non-empty owner text attribute,
    // resolved through the skin manager if it has one.
    for (std::size_t i = 0; i < control.DrawAttributeCount(); ++i) {
        const DrawAttribute* a = control.DrawAttributeAt(i);
        if (a->kind != DrawKind::Text) continue;
        const auto* t = static_cast<const TextAttribute*>(a);
        if (t->ownerText && !t->text.empty()) {
            return control.GetManager() ? control.GetManager()->ResolveText(t->text) : t->text;
        }
    }
    return {};
}

const CQuorUIBase* FindLabel(const CQuorUIBase& control) {
    const std::wstring& label = control.GetLabel();
    if (label.empty()) return nullptr;
    const CQuorUIBase& top = TopOf(control);
    return top.GetName() == label ? &top : FindByName(top, label);
}

bool RoleHasValue(int role) {
    return role == RoleText || role == RoleComboBox || role == RoleProgressBar || role == RoleSlider;
}

bool AccEventsOn() {
    return g_eventSink != nullptr;
}

std::wstring AccessibleName(const CQuorUIBase& control) {
    if (const CQuorUIBase* label = FindLabel(control)) {
        // "IP地址：" names the edit "IP地址": the colon only points at it.
        std::wstring name = label->AccessKey() != 0 ? WithoutAccessKey(ShownText(*label)) : ShownText(*label);
        while (!name.empty() && (name.back() == L':' || name.back() == L'\xFF1A' || name.back() == L' '))
            name.pop_back();
        return name;
    }
    // Here the text is the value or a secret, so it must not leak into the name; only the tooltip
    // can serve.
    if (control.HidesText() || RoleHasValue(control.AccessibleRole())) return control.GetToolTip();
    // "保存(&S)" is read "保存": the access key is the keyboard's, not the name's.
    std::wstring text = control.AccessKey() != 0 ? WithoutAccessKey(ShownText(control)) : ShownText(control);
    return text.empty() ? control.GetToolTip() : text;
}

AccessibleFacts DescribeControl(const CQuorUIBase& control, const CQuorUIBase* focus) {
    AccessibleFacts facts;
    facts.role = control.AccessibleRole();
    control.DescribeAccessible(facts);
    if (facts.name.empty()) facts.name = AccessibleName(control);
    bool shown = true;
    // The control's own flag is not enough: one hidden ancestor makes it invisible.
    for (const CQuorUIBase* c = &control; c; c = c->GetParent()) shown = shown && c->IsVisible();
    if (!shown) facts.states |= AccInvisible;
    if (!control.IsEnabled()) facts.states |= AccUnavailable;
    if (control.IsFocusable()) facts.states |= AccFocusable;
    // Focus on an inner control counts as focus on this one, unless this one has parts; then
    // DescribePart is told of the focus instead.
    if (focus && Inside(focus, &control) && (focus == &control || control.AccessiblePartCount() == 0)) {
        facts.states |= AccFocused;
    }
    // Runs after DescribeAccessible so that any value filled in there is wiped.
    if (control.HidesText()) {
        facts.states |= AccProtected;
        facts.hasValue = false;
        facts.value.clear();
    }
    return facts;
}

AccessibleFacts DescribePart(const CQuorUIBase& control, int part, const CQuorUIBase* focus) {
    AccessibleFacts facts;
    control.DescribeAccessiblePart(part, facts, focus != nullptr && Inside(focus, &control));
    if (!control.IsEnabled()) facts.states |= AccUnavailable;
    return facts;
}

void SetAccEventSink(AccEventSink sink) {
    g_eventSink = sink;
}

void RaiseAccEvent(const CQuorUIBase& control, AccEvent event, int part) {
    if (!g_eventSink || !control.GetHost()) return;
    // The whole ancestor chain is checked, since an answering control anywhere above keeps this
    // one out of the list.
    for (const CQuorUIBase* up = control.GetParent(); up; up = up->GetParent()) {
        if (AnswersForInside(*up)) return;
    }
    g_eventSink(control, event, part);
}

}  // namespace QuorUI
