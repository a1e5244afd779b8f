/*
 * Keeps controls as a tree of owned nodes and carries input, layout, repaints and timer ticks
 * between that tree and its host window. Calls that concern a window go through HostBridge() and
 * are skipped while host_ is null, so a tree can be built, laid out and cloned without one. Layout
 * runs downwards: SetRect calls LayoutChildren, which calls SetRect on each child. Repainting
 * starts from Invalidate or Update, and Redraw climbs to the root to choose the area. Mouse events
 * pass through Notify to the relay, the signal and the host, in that order.
 */
#include "ui/core/UIBase.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <utility>

#include "runtime/Log.h"
#include "ui/core/AccessKeys.h"
#include "ui/core/AttributeTable.h"
#include "ui/core/Dpi.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

// The platform's bridge (UIBase_win.cpp / UIBase_posix.cpp).
IHostBridge& PlatformHostBridge();

namespace {

// Not owned: whoever installs a bridge must keep it alive until another one, or null, takes its
// place.
IHostBridge* g_bridge = nullptr;

}  // namespace

void SetHostBridge(IHostBridge* bridge) {
    g_bridge = bridge;
}

// The code here asks for the bridge at each use and keeps no reference, so a newly installed one
// serves the very next call.
IHostBridge& HostBridge() {
    return g_bridge ? *g_bridge : PlatformHostBridge();
}

// --- the common attributes: one row each ---

const AttributeTable<CQuorUIBase>& CQuorUIBase::Attributes() {
    using B = CQuorUIBase;
    using A = Attr<B>;
    // The design rectangle: left and top before width and height, which
    // read as extents from them. The four rows share one field, which
    // CopyBaseTo copies whole.
    static const AttributeRow<B> kDesign[] = {
        {L"left", L"0", [](B& b, const wchar_t* n, std::wstring_view v) { b.design_.left = IntValue::Read(n, v); },
         [](const B& b, CXMLAttribute& w, const wchar_t* n) { w.SetInt(n, b.design_.left); }, nullptr},
        {L"top", L"0", [](B& b, const wchar_t* n, std::wstring_view v) { b.design_.top = IntValue::Read(n, v); },
         [](const B& b, CXMLAttribute& w, const wchar_t* n) { w.SetInt(n, b.design_.top); }, nullptr},
        {L"width", L"0",
         [](B& b, const wchar_t* n, std::wstring_view v) { b.design_.right = b.design_.left + IntValue::Read(n, v); },
         [](const B& b, CXMLAttribute& w, const wchar_t* n) { w.SetInt(n, b.design_.Width()); }, nullptr},
        {L"height", L"0",
         [](B& b, const wchar_t* n, std::wstring_view v) { b.design_.bottom = b.design_.top + IntValue::Read(n, v); },
         [](const B& b, CXMLAttribute& w, const wchar_t* n) { w.SetInt(n, b.design_.Height()); }, nullptr},
    };
    // The Set rows name a setter beside the field, the Field rows the field alone. The design rows
    // must stay in this order: left 10 then width 100 gives right 110, whereas width read first
    // would leave right at 100 and a width of 90.
    static const AttributeTable<B> table{
        A::Set<&B::id_, IntValue, &B::SetId>(L"id", L"0"),
        A::Set<&B::name_, TextValue, &B::SetName>(L"name", L""),
        A::Field<&B::text_, TextValue>(L"text", L""),
        A::Set<&B::tooltip_, TextValue, &B::SetToolTip>(L"tooltip", L""),
        A::Field<&B::visible_, BoolValue>(L"visible", L"true"),
        A::Set<&B::enabled_, BoolValue, &B::SetEnabled>(L"enable", L"true"),
        A::Field<&B::align_, AlignValue>(L"align", L""),
        A::Field<&B::cursor_, TextValue>(L"cursor", L""),
        A::Field<&B::tab_, IntValue>(L"tab", L"-1"),
        A::Field<&B::focusable_, BoolValue>(L"focusable", L"false"),
        A::Field<&B::keydown_, BoolValue>(L"keydown", L"false"),
        A::Field<&B::label_, TextValue>(L"label", L""),
        A::Set<&B::alpha_, IntValue, &B::SetAlpha>(L"alpha", L"0"),
        A::Set<&B::bkColor_, TextValue, &B::SetBkColor>(L"bkcolor", L""),
        A::Set<&B::transparentBk_, BoolValue, &B::SetTransparentBk>(L"transparentbk", L"false"),
        kDesign[0],
        kDesign[1],
        kDesign[2],
        kDesign[3],
    };
    return table;
}

// --- CQuorUIBase ---

CQuorUIBase::CQuorUIBase() : bkColor_(RgbText(HostBridge().SystemMenuColor())) {}

// The window must drop its references before the object goes. The timer loop walks a copy of
// timers_ because ReleaseTimer erases from the set itself. Clearing the children here, in the
// body, destroys them while the other members of this control still exist.
CQuorUIBase::~CQuorUIBase() {
    if (host_) HostBridge().ForgetControl(host_, this);
    // A running timer would go on ticking for the window after we are gone.
    for (unsigned id : std::set<unsigned>(timers_)) ReleaseTimer(id);
    children_.clear();
    drawAttributes_.clear();
}

// Reads the control's own attributes, then turns child elements into draw attributes in document
// order. Elements that ParseDrawAttribute gives no result for are skipped. The list is added to,
// not replaced, so parsing a second time keeps the earlier entries.
void CQuorUIBase::ParseAttributes(const CXMLAttribute& reader) {
    element_ = reader;
    Attributes().Read(*this, reader);
    if (tinyxml2::XMLElement* e = reader.Element()) {
        for (tinyxml2::XMLElement* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (auto attribute = ParseDrawAttribute(*child)) drawAttributes_.push_back(std::move(attribute));
        }
    }
}

// Writes the rows of the common table only; draw attributes and children are not written here.
void CQuorUIBase::SaveAttributes(CXMLAttribute& writer) const {
    Attributes().Write(*this, writer);
}

// The control's own text comes first; after it, the first text attribute that has its own text and
// an access key in it decides. Texts are resolved through the manager before the search, since the
// raw form may not hold the key that is shown.
wchar_t CQuorUIBase::AccessKey() const {
    if (const wchar_t key = AccessKeyOf(GetText())) return key;
    // A button whose text attributes carry their own text.
    for (const auto& a : drawAttributes_) {
        if (a->kind != DrawKind::Text) continue;
        // The test of kind above is what makes this downcast valid.
        const auto& text = static_cast<const TextAttribute&>(*a);
        if (!text.ownerText || text.text.empty()) continue;
        if (const wchar_t key = AccessKeyOf(manager_ ? manager_->ResolveText(text.text) : text.text)) return key;
    }
    return 0;
}

std::wstring CQuorUIBase::GetText() const {
    return manager_ ? manager_->ResolveText(text_) : text_;
}

// Repaints even when the raw text is the same, but tells assistive technology only of a change.
// The comparison has to come before the move, which replaces the old text.
void CQuorUIBase::SetText(std::wstring raw) {
    const bool changed = raw != text_;
    text_ = std::move(raw);
    Invalidate();
    if (changed && AccEventsOn()) {
        RaiseAccEvent(*this, RoleHasValue(AccessibleRole()) ? AccEvent::ValueChange : AccEvent::NameChange);
    }
}

std::wstring CQuorUIBase::GetToolTip() const {
    return manager_ ? manager_->ResolveText(tooltip_) : tooltip_;
}

// Resolves the text again at each call. The member only gives the returned reference something to
// point to, so the next call overwrites what an earlier caller still refers to.
const std::wstring& CQuorUIBase::GetToolTipCached() {
    resolvedTooltip_ = GetToolTip();
    return resolvedTooltip_;
}

void CQuorUIBase::SetToolTip(std::wstring raw) {
    if (raw == tooltip_) return;
    tooltip_ = std::move(raw);
    if (host_) HostBridge().RegisterToolTip(host_, this);
}

// Focus is not stored in the control: the window layer holds one reference per host, and a control
// without a host never has the focus.
bool CQuorUIBase::HasFocus() const {
    return host_ && HostBridge().FocusControl(host_) == this;
}

void CQuorUIBase::SetFocus() {
    if (host_) HostBridge().SetFocusControl(host_, this);
}

bool CQuorUIBase::IsPressed() const {
    return host_ && HostBridge().PressedControl(host_) == this;
}

void CQuorUIBase::SetAlpha(int alpha) {
    alpha_ = alpha;
    Invalidate();
}

void CQuorUIBase::SetTransparentBk(bool on) {
    transparentBk_ = on;
    Invalidate();
}

// Unlinks without telling the window layer, so hot, pressed and focus references survive a move
// within the tree. Host, manager and DPI stay as they were. RemoveChild is the variant that drops
// those references.
std::unique_ptr<CQuorUIBase> CQuorUIBase::Detach(CQuorUIBase* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<CQuorUIBase> owned = std::move(*it);
    // The slot is null after the move, so erasing it does not destroy the child.
    children_.erase(it);
    owned->parent_ = nullptr;
    return owned;
}

void CQuorUIBase::SetParent(CQuorUIBase* parent) {
    if (parent == parent_ || !parent) return;
    parent->AddChild(this);
}

// Takes the child out of its present parent first, so that there is one owner at any time. A child
// without a parent is adopted as it is, which is why it must come from the heap. Adding a child
// that is already here moves it to the end of the list.
void CQuorUIBase::AddChild(CQuorUIBase* child) {
    if (!child || child == this) return;
    std::unique_ptr<CQuorUIBase> owned =
        child->parent_ ? child->parent_->Detach(child) : std::unique_ptr<CQuorUIBase>(child);
    AddChild(std::move(owned));
}

// Links the child and nothing more: host, manager and DPI are not passed on, and no layout or
// repaint follows. The caller sets them with SetHost, SetManager and SetDpi.
void CQuorUIBase::AddChild(std::unique_ptr<CQuorUIBase> child) {
    if (!child) return;
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void CQuorUIBase::ForgetTree(CQuorUIBase& control) {
    if (control.host_) HostBridge().ForgetControl(control.host_, &control);
    for (auto& child : control.children_) ForgetTree(*child);
}

// The search compares addresses only, so a pointer that is not among the children is never
// dereferenced. The caller owns the result; ignoring it destroys the control.
std::unique_ptr<CQuorUIBase> CQuorUIBase::RemoveChild(CQuorUIBase* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // The window drops its references to the whole subtree (hot, pressed,
    // focus, tooltip tools): a removed row's cells may live on a while.
    ForgetTree(*child);
    std::unique_ptr<CQuorUIBase> owned = Detach(child);
    Invalidate();
    return owned;
}

// Destroys the subtree from the bottom up. No ForgetTree is needed, because each destructor tells
// the window layer about its own control.
void CQuorUIBase::RemoveAllChildren() {
    for (auto& child : children_) child->RemoveAllChildren();
    children_.clear();
    Invalidate();
}

// The last child is the topmost, and adding a child again puts it last. The focus is kept, since
// Detach leaves the window's references alone.
void CQuorUIBase::BringToFront() {
    if (parent_) parent_->AddChild(this);
}

// The children keep their own flags; a hidden parent hides them in HitTest because the search does
// not enter it. The tooltip is registered again at each call, the event raised only on a change.
void CQuorUIBase::SetVisible(bool visible) {
    const bool changed = visible != visible_;
    visible_ = visible;
    if (host_) HostBridge().RegisterToolTip(host_, this);
    Invalidate();
    if (changed) RaiseAccEvent(*this, visible ? AccEvent::Show : AccEvent::Hide);
}

// Overwrites the flag and state of the whole subtree, so a child that was disabled on its own is
// enabled again along with its parent. Checked and unchecked survive, as neither StateNormal nor
// StateDisable clears them.
void CQuorUIBase::SetEnabledTree(bool enabled) {
    enabled_ = enabled;
    SetStateFlag(enabled ? StateNormal : StateDisable);
    for (auto& child : children_) child->SetEnabledTree(enabled);
}

// The subtree changes without calling the children's own SetEnabled, so there is one repaint and
// at most one event, both for this control.
void CQuorUIBase::SetEnabled(bool enabled) {
    const bool changed = enabled != enabled_;
    SetEnabledTree(enabled);
    Invalidate();
    if (changed) RaiseAccEvent(*this, AccEvent::StateChange);
}

// A move without a change of size leaves resized_ alone but still places the children, whose
// rectangles are in the same coordinates as this one. The flag stays set until ClearResized.
void CQuorUIBase::SetRect(const UIRect& rect) {
    if (rect.Width() != rect_.Width() || rect.Height() != rect_.Height()) resized_ = true;
    rect_ = rect;
    LayoutChildren();
}

void CQuorUIBase::SetBkColor(std::wstring text) {
    bkColor_ = std::move(text);
}

// The colour is kept as text and read at each call, then passed to ContrastColour, which has the
// last word. Without a manager an empty text counts as 0.
UIColor CQuorUIBase::GetBkColor() const {
    // Without a manager only the literal form can be read.
    const UIColor own = manager_ ? manager_->ParseColor(bkColor_) : bkColor_.empty() ? 0 : ParseRgbText(bkColor_);
    return ContrastColour(bkColor_, ColourUse::Fill, ColourPlaceOf(*this), own);
}

// Gathers the facts that the contrast rules depend on. Only the shadow test looks at the root of
// the tree; the others describe the control itself, and hot covers pressed as well.
ColourPlace ColourPlaceOf(const CQuorUIBase& control) {
    ColourPlace place;
    const CQuorUIBase* top = &control;
    while (top->GetParent()) top = top->GetParent();
    // A shadow is a picture with per-pixel alpha, not content.
    place.keep = top->GetKind() == KindShadowRoot;
    place.onButton = control.GetKind() == KindButton;
    place.field = control.GetKind() == KindEdit || control.GetKind() == KindComboBox;
    place.disabled = !control.IsEnabled();
    place.hot = (control.GetState() & (StateHot | StateDown)) != 0;
    return place;
}

void CQuorUIBase::Redraw(bool now) {
    const CQuorUIBase* top = this;
    while (top->parent_) top = top->parent_;
    // In a frame's tree the whole rectangle is asked for as non-client area, without clipping by
    // ancestors.
    if (top->kind_ == KindFrame) {
        if (host_) HostBridge().InvalidateHost(host_, rect_, true, now);
        return;
    }
    if (!host_) return;
    // Only what shows: a list's row scrolled out of view (or any control
    // clipped away by an ancestor) has nothing to repaint, and asking the
    // window for it costs a call into the window system all the same.
    const UIRect area = parent_ ? VisibleRect(*this) : rect_;
    // A root has no ancestor to clip it, so it asks the window even when its rectangle is empty.
    if (parent_ && area.IsEmpty()) return;
    HostBridge().InvalidateHost(host_, area, false, now);
}

// The design rectangles need no change: they are relative to the parent, which moves by the same
// amount.
void CQuorUIBase::MoveBy(int dx, int dy) {
    rect_ = rect_.Offset(dx, dy);
    for (auto& child : children_) child->MoveBy(dx, dy);
}

void CQuorUIBase::Invalidate() {
    Redraw(false);
}

void CQuorUIBase::Update() {
    Redraw(true);
}

// Removal is applied last, so a flag given in both arguments ends up cleared.
void CQuorUIBase::ModifyState(std::uint32_t add, std::uint32_t remove) {
    state_ = (state_ | add) & ~remove;
    Invalidate();
}

// Normal, hot, down and disabled exclude one another, and checked and unchecked form a separate
// pair. Hot with checked, given StateDown, becomes down with checked. A flag without a case is
// added and clears nothing.
void CQuorUIBase::SetStateFlag(std::uint32_t flag) {
    std::uint32_t clear = 0;
    switch (flag) {
        case StateNormal:
            clear = StateHot | StateDown | StateDisable | StateMoving;
            break;
        case StateHot:
        case StateMoving:
            clear = StateNormal | StateDown | StateDisable;
            break;
        case StateDown:
            clear = StateNormal | StateHot | StateDisable;
            break;
        case StateDisable:
            clear = StateNormal | StateHot | StateDown | StateMoving;
            break;
        case StateChecked:
            clear = StateUnchecked;
            break;
        case StateUnchecked:
            clear = StateChecked;
            break;
        default:
            break;
    }
    state_ = (state_ & ~clear) | flag;
}

namespace {

// Counts a linked control's notification while it runs; the outermost one
// tells the target when it returns.
class RelayScope {
public:
    RelayScope(std::shared_ptr<MouseRelayLink> link, CQuorUIBase* control) : link_(std::move(link)), control_(control) {
        if (link_) ++*link_->running;
    }
    // Notifications nest when a handler causes another one: the count goes 0, 1, 2, 1, 0, and only
    // the last step calls OnRelayIdle. The target is tested here again because a handler may have
    // cleared it.
    ~RelayScope() {
        if (link_ && --*link_->running == 0 && link_->target) link_->target->OnRelayIdle(control_);
    }
    RelayScope(const RelayScope&) = delete;
    RelayScope& operator=(const RelayScope&) = delete;

    // Null when there is no link, when the link only counts, or when the target has gone.
    IMouseRelay* Route() const { return link_ && link_->routes ? link_->target : nullptr; }

private:
    std::shared_ptr<MouseRelayLink> link_;  // a handler may unlink the control meanwhile
    CQuorUIBase* control_;
};

}  // namespace

// A disabled control stays silent and is not counted. The members used after the signal mean that
// the control must outlive its handlers; host_ is read only then, so a handler that clears it
// stops the host message.
void CQuorUIBase::Notify(MouseSignal& signal, unsigned message, bool post, unsigned keys, UIPoint point) {
    if (!enabled_) return;
    RelayScope scope(relay_, this);
    if (IMouseRelay* relay = scope.Route()) relay->OnRelayedMouse(message, this, keys, point);
    signal.Emit(this, keys, point);
    if (!host_) return;
    // Each coordinate is cut to 16 bits, so negative ones keep their low half: x = -1 and y = 5
    // give 0x0005FFFF. The receiver must read the halves as signed.
    const auto lparam = static_cast<std::intptr_t>((static_cast<std::uint32_t>(point.x) & 0xFFFFu) |
                                                   ((static_cast<std::uint32_t>(point.y) & 0xFFFFu) << 16));
    const auto wparam = static_cast<std::uintptr_t>(static_cast<unsigned>(id_));
    if (post) {
        HostBridge().PostHostMessage(host_, message, wparam, lparam);
    } else {
        HostBridge().SendHostMessage(host_, message, wparam, lparam);
    }
}

void CQuorUIBase::OnMouseMove(unsigned k, UIPoint p) {
    Notify(sigMouseMove, MsgMouseMove, false, k, p);
}
void CQuorUIBase::OnMouseLeave(unsigned k, UIPoint p) {
    Notify(sigMouseLeave, MsgMouseLeave, false, k, p);
}
void CQuorUIBase::OnMouseNotify(unsigned k, UIPoint p) {
    Notify(sigMouseNotify, MsgMouseNotify, false, k, p);
}
void CQuorUIBase::OnLButtonDown(unsigned k, UIPoint p) {
    Notify(sigLButtonDown, MsgLButtonDown, true, k, p);
}
void CQuorUIBase::OnLButtonUp(unsigned k, UIPoint p) {
    Notify(sigLButtonUp, MsgLButtonUp, true, k, p);
}
void CQuorUIBase::OnLButtonDblClk(unsigned k, UIPoint p) {
    Notify(sigLButtonDblClk, MsgLButtonDblClk, true, k, p);
}
void CQuorUIBase::OnRButtonDown(unsigned k, UIPoint p) {
    Notify(sigRButtonDown, MsgRButtonDown, true, k, p);
}
void CQuorUIBase::OnRButtonUp(unsigned k, UIPoint p) {
    Notify(sigRButtonUp, MsgRButtonUp, true, k, p);
}
void CQuorUIBase::OnRButtonDblClk(unsigned k, UIPoint p) {
    Notify(sigRButtonDblClk, MsgRButtonDblClk, true, k, p);
}

// Unlike the other mouse events, the wheel sends no message to the host, and the result is false
// even when a receiver acted on it.
bool CQuorUIBase::OnMouseWheel(unsigned keys, short delta, UIPoint point) {
    if (!enabled_) return false;
    RelayScope scope(relay_, this);
    if (IMouseRelay* relay = scope.Route()) relay->OnRelayedWheel(this, keys, delta, point);
    sigMouseWheel.Emit(this, keys, delta, point);
    return false;
}

bool CQuorUIBase::OnSetCursor() {
    NativeHandle cursor = nullptr;
    if (!cursor_.empty() && manager_) cursor = manager_->FindCursor(cursor_);
    HostBridge().SetCursor(cursor);
    return true;
}

// Places the children and measures the content as the union of this rectangle and theirs. A
// control at (0, 0)-(100, 50) with a child at (80, 10)-(130, 40) has a content size of 130 x 50.
// Hidden children count too. The signal comes last, so receivers see the final places.
void CQuorUIBase::LayoutChildren(unsigned /*type*/, unsigned cx, unsigned cy) {
    UIRect bounds = rect_;
    for (auto& child : children_) {
        const UIRect r = ComputeChildRect(design_, child->design_, rect_, child->align_, child->rect_);
        child->SetRect(r);
        bounds = {std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
    }
    contentWidth_ = bounds.Width();
    contentHeight_ = bounds.Height();
    if (host_) HostBridge().RegisterToolTip(host_, this);
    sigLayout.Emit(this, cx, cy);
}

// Changes the design size and carries the children's design rectangles along by their anchors,
// down the whole tree. The frame starts at (0, 0) because a child's design is relative to its
// parent.
void CQuorUIBase::SetDesignRect(const UIRect& design) {
    const UIRect frame{0, 0, design.Width(), design.Height()};
    for (auto& child : children_) {
        child->SetDesignRect(ComputeChildRect(design_, child->design_, frame, child->align_, child->design_));
    }
    // Assigned after the loop, which needs the old design rectangle to work out the anchors.
    design_ = design;
    Invalidate();
}

void CQuorUIBase::ResetAlign() {
    align_ = AlignLeft | AlignTop;
    LayoutChildren();
    Invalidate();
}

void CQuorUIBase::SetHost(WindowHandle host) {
    host_ = host;
    for (auto& child : children_) child->SetHost(host);
}

// Zero or a negative value means the base DPI. dpi_ is already the new value when OnDpiChanged
// runs, so an override should rely on its arguments for the old one.
void CQuorUIBase::SetDpi(int dpi) {
    if (dpi <= 0) dpi = kBaseDpi;
    const int from = dpi_;
    if (from != dpi) {
        design_ = RescaleRect(design_, from, dpi);
        rect_ = RescaleRect(rect_, from, dpi);
        for (auto& attribute : drawAttributes_) RescaleDrawAttribute(*attribute, from, dpi);
        dpi_ = dpi;
        OnDpiChanged(from, dpi);
    }
    // Done even when this control has the right DPI, since a child added later may still be in
    // other units.
    for (auto& child : children_) child->SetDpi(dpi);
}

// Expects a freshly made object, because children and draw attributes are added to what it has.
// Timers and the surface are left out: the copy runs no timer until its own StartTimer.
void CQuorUIBase::CopyBaseTo(CQuorUIBase& copy) const {
    copy.element_ = element_;
    copy.manager_ = manager_;
    // The copy is not in the original's parent's child list, so it starts
    // without a parent: AddChild or SetParent joins it to a tree.
    copy.host_ = host_;
    Attributes().Copy(*this, copy);
    // What no row copies: the design rectangle behind four rows, and the
    // state the control gained since it was read.
    copy.design_ = design_;
    copy.rect_ = rect_;
    copy.state_ = state_;
    copy.kind_ = kind_;
    copy.resized_ = resized_;
    copy.dpi_ = dpi_;
    // Clone is virtual, so each child's own class decides what its copy is.
    for (const auto& child : children_) copy.AddChild(child->Clone());
    for (const auto& attribute : drawAttributes_) copy.drawAttributes_.push_back(CloneDrawAttribute(*attribute));
}

std::unique_ptr<CQuorUIBase> CQuorUIBase::Clone() const {
    auto copy = std::make_unique<CQuorUIBase>();
    CopyBaseTo(*copy);
    return copy;
}

// Needs a parent; both callers test for one first. Returns the number of siblings when the control
// is not found, a value that their range checks turn into null.
std::size_t CQuorUIBase::IndexInParent() const {
    const auto& siblings = parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return i;
    }
    return siblings.size();
}

// Looks at direct children only and takes the first match in list order; an empty name finds the
// first unnamed child.
CQuorUIBase* CQuorUIBase::FindChild(std::wstring_view name) const {
    for (const auto& child : children_) {
        if (child->GetName() == name) return child.get();
    }
    return nullptr;
}

CQuorUIBase* CQuorUIBase::FirstChild() const {
    return children_.empty() ? nullptr : children_.front().get();
}

CQuorUIBase* CQuorUIBase::NextSibling() const {
    if (!parent_) return nullptr;
    const std::size_t i = IndexInParent();
    return i + 1 < parent_->children_.size() ? parent_->children_[i + 1].get() : nullptr;
}

CQuorUIBase* CQuorUIBase::PreviousSibling() const {
    if (!parent_) return nullptr;
    const std::size_t i = IndexInParent();
    return i > 0 && i < parent_->children_.size() ? parent_->children_[i - 1].get() : nullptr;
}

// The manager's entry is what DispatchTimer looks up, while timers_ lets the destructor release
// what is still running. Starting an id again leaves a single entry in the set.
void CQuorUIBase::StartTimer(unsigned id, unsigned milliseconds) {
    if (host_) HostBridge().StartHostTimer(host_, id, milliseconds);
    if (manager_) manager_->AddTimer(this, id);
    timers_.insert(id);
}

void CQuorUIBase::StopTimer(unsigned id) {
    ReleaseTimer(id);
}

void CQuorUIBase::ReleaseTimer(unsigned id) {
    timers_.erase(id);
    bool shared = false;
    if (manager_) {
        // This has to come before the search below: the control would otherwise find itself among
        // the users of the id, and the window's timer would never stop.
        manager_->RemoveTimer(this, id);
        // OS timers are per window: one id may serve several controls.
        for (CQuorUIBase* other : manager_->TimerControls(id)) shared = shared || other->host_ == host_;
    }
    if (host_ && !shared) HostBridge().StopHostTimer(host_, id);
}

// Climbs to the root, cutting the rectangle by what each parent allows for the child on the path.
// (10, 90)-(110, 120) in a parent that shows (0, 0)-(100, 100) leaves (10, 90)-(100, 100). The
// climb ends early once nothing is left.
UIRect VisibleRect(const CQuorUIBase& control) {
    UIRect visible = control.GetRect();
    for (const CQuorUIBase* c = &control; c->GetParent() != nullptr && !visible.IsEmpty(); c = c->GetParent()) {
        visible = Intersect(visible, c->GetParent()->ChildClip(*c));
    }
    return visible;
}

void DispatchTimer(CSkinManager& manager, WindowHandle host, unsigned id) {
    for (CQuorUIBase* control : manager.TimerControls(id)) {
        // HasTimer must be asked first: a destroyed control has left the manager through its
        // destructor, so the test fails before the pointer is used. The host test leaves out
        // controls of other windows that use the same id.
        if (manager.HasTimer(control, id) && control->GetHost() == host) control->OnTimer(id);
    }
}

// Goes through the children from the last, which is topmost, and follows the first one that
// contains the point without trying those beneath it. A child's part outside its parent is not
// found, as the parent must contain the point. The root's own visibility is not tested.
CQuorUIBase* CQuorUIBase::HitTest(CQuorUIBase* root, UIPoint point, bool visibleOnly) {
    if (!root || !root->rect_.Contains(point)) return nullptr;
    for (auto it = root->children_.rbegin(); it != root->children_.rend(); ++it) {
        CQuorUIBase* child = it->get();
        if (visibleOnly && !child->IsVisible()) continue;
        if (child->rect_.Contains(point)) return HitTest(child, point, visibleOnly);
    }
    return root;
}

// A child that is not focusable, visible and enabled is passed over with everything inside it. Of
// the rest, one with tab 0 is taken before its own children are searched.
CQuorUIBase* CQuorUIBase::FindFirstFocus(const CQuorUIBase* root) {
    if (!root) return nullptr;
    for (const auto& child : root->children_) {
        if (!child->IsFocusable() || !child->IsVisible() || !child->IsEnabled()) continue;
        if (child->tab_ == 0) return child.get();
        if (CQuorUIBase* inner = FindFirstFocus(child.get())) return inner;
    }
    return nullptr;
}

}  // namespace QuorUI
