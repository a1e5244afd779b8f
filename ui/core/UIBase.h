// CQuorUIBase: the base of every skinned control. A control is a node in a
// tree that lives inside one OS window (its host); it is not an OS window
// itself. This unit holds the control's data, the common skin attributes, the
// anchor layout of children, hit testing, invalidation bookkeeping, focus
// order, timers and cloning. Everything that touches the OS goes through the
// host bridge below, so the logic is portable and tested natively.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(_WIN32)
// The control base has a member DrawText, which <windows.h> renames to
// DrawTextW with a macro. Include it here, once, and drop the macro, so that
// every file sees the same name whatever it includes after this header.
#include <windows.h>
#undef DrawText
#endif

#include "ui/core/Accessible.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/DrawLayout.h"
#include "ui/core/HighContrast.h"
#include "ui/core/Signals.h"
#include "ui/core/UITypes.h"
#include "ui/skin/SkinTypes.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

class CSkinManager;
class CQuorUIBase;
class UISurface;
template <class Control>
class AttributeTable;

// Anchor flags of the "align" attribute.
enum AlignFlag : int {
    AlignLeft = 0x01,
    AlignTop = 0x02,
    AlignRight = 0x04,
    AlignBottom = 0x08,
    AlignHCenter = 0x10,
    AlignVCenter = 0x20,
};

// Control kind codes; classes that set none keep KindWindow (0).
enum ControlKind : int {
    KindWindow = 0,
    KindFrame = 1,
    KindButton = 2,
    KindProgress = 3,
    KindStatic = 4,
    KindPanel = 5,
    KindGroupBox = 6,
    KindWinCtrl = 7,
    KindListCtrl = 8,
    KindScrollbar = 9,
    KindHeadCtrl = 13,
    KindListView = 14,
    KindItemPart = 15,
    KindItemPartEx = 16,
    KindEdit = 17,
    KindAnchor = 18,
    KindComboBox = 19,
    KindGif = 20,
    KindShadowRoot = 21,
};

// What a control asks of the keys the window's keyboard rules would take
// otherwise, and what it is to those rules (the dialog manager's
// WM_GETDLGCODE for windowless controls).
enum DialogCodeFlag : unsigned {
    DlgWantArrows = 0x001,  // the arrow keys move inside the control
    DlgWantTab = 0x002,
    DlgWantEnter = 0x004,
    DlgWantEscape = 0x008,
    DlgButton = 0x010,      // Enter presses it, as Space does
    DlgPushButton = 0x020,  // takes the default look while it has the focus
    DlgDefault = 0x040,     // the window's default button
    DlgCancel = 0x080,      // the window's cancel: Escape presses it
    DlgRadio = 0x100,       // one of a radio group (DialogGroup)
};

// Messages a control sends or posts to its host; the first parameter is the
// control id, the second packs x (low 16 bits) and y (high 16 bits).
enum HostMessage : unsigned {
    MsgLButtonDown = 7894,
    MsgLButtonUp = 7895,
    MsgLButtonDblClk = 7896,
    MsgRButtonDown = 7897,
    MsgRButtonUp = 7898,
    MsgRButtonDblClk = 7899,
    MsgMouseMove = 7900,
    MsgMouseNotify = 7901,
    MsgMouseLeave = 7902,
};

// "LEFT|TOP|..." -> flags; unknown tokens are ignored; nothing recognised
// gives LEFT|TOP.
int ParseAlignFlags(std::wstring_view text);
// The same, also telling whether every non-empty token was a known name.
int ParseAlignFlags(std::wstring_view text, bool* allKnown);
// The inverse: the set flags' names joined by "|".
std::wstring FormatAlignFlags(int flags);

// Where a child goes. `parentDesign` and `childDesign` are the design
// rectangles (the child's relative to its parent), `parentActual` is where
// the parent is now and `current` is the child's present rectangle, whose
// edges are kept on an axis the flags do not anchor.
UIRect ComputeChildRect(const UIRect& parentDesign, const UIRect& childDesign, const UIRect& parentActual, int align,
                        const UIRect& current);

// Everything a control asks of its OS window and of the window layer. The
// platform default sends real messages (win build) or does nothing (native);
// the window layer and tests install their own.
class IHostBridge {
public:
    virtual ~IHostBridge() = default;
    virtual void SendHostMessage(WindowHandle host, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
    virtual void PostHostMessage(WindowHandle host, unsigned message, std::uintptr_t wparam, std::intptr_t lparam) = 0;
    // Marks (or, with `now`, redraws at once) part of the client area, or of
    // the non-client area when `frame` is set. Never erases.
    virtual void InvalidateHost(WindowHandle host, const UIRect& rect, bool frame, bool now) = 0;
    virtual void StartHostTimer(WindowHandle host, unsigned id, unsigned milliseconds) = 0;
    virtual void StopHostTimer(WindowHandle host, unsigned id) = 0;
    // Null sets the standard arrow.
    virtual void SetCursor(NativeHandle cursor) = 0;
    virtual UIColor SystemMenuColor() = 0;

    // The window layer's references into the tree.
    virtual CQuorUIBase* FocusControl(WindowHandle host) = 0;
    virtual CQuorUIBase* PressedControl(WindowHandle host) = 0;
    virtual void SetFocusControl(WindowHandle host, CQuorUIBase* control) = 0;
    // Drops hot, pressed and focus references to the control.
    virtual void ForgetControl(WindowHandle host, CQuorUIBase* control) = 0;
    virtual void RegisterToolTip(WindowHandle host, CQuorUIBase* control) = 0;
    // The mouse position in the host's client coordinates, for images that
    // follow the cursor; (-1, -1) when unknown.
    virtual UIPoint CursorInClient(WindowHandle /*host*/) { return {-1, -1}; }
};

// Where a control's colours land, for high contrast (HighContrast.h).
ColourPlace ColourPlaceOf(const CQuorUIBase& control);

// The part of the control's rectangle that its ancestors let show (empty for
// a row scrolled out of its list's view, or under the list's header).
UIRect VisibleRect(const CQuorUIBase& control);

// Delivers a tick of timer `id` of window `host` to the controls that run
// it. A handler may stop or destroy other controls: each is asked again
// just before its turn, so a control stopped or gone meanwhile is skipped.
void DispatchTimer(CSkinManager& manager, WindowHandle host, unsigned id);

// The bridge in use; null restores the platform default.
void SetHostBridge(IHostBridge* bridge);
IHostBridge& HostBridge();

// Hears the mouse notifications of many controls ahead of their signals'
// receivers: a container that must hear every control of thousands of
// subtrees (a list view's rows) gives them one shared link instead of
// connecting eight signals a control. The container clears `target` when it
// goes, so a control that outlives it stops calling.
class IMouseRelay {
public:
    // `message` is the notification's host message (MsgMouseMove, ...).
    virtual void OnRelayedMouse(unsigned message, CQuorUIBase* control, unsigned keys, UIPoint point) = 0;
    virtual void OnRelayedWheel(CQuorUIBase* control, unsigned keys, short delta, UIPoint point) = 0;
    // The outermost running notification of a linked control has returned.
    // `notifying` is that control: the code of its own class may still run
    // after the notification, so it must stay alive a while longer.
    virtual void OnRelayIdle(CQuorUIBase* notifying) = 0;

protected:
    ~IMouseRelay() = default;
};
struct MouseRelayLink {
    IMouseRelay* target = nullptr;
    // False for controls that reach the target through their own signals:
    // the link then only counts their notifications.
    bool routes = true;
    // Notifications of linked controls now running, shared by every link of
    // one target: while one runs (a handler may run a nested message loop),
    // the target must not free a control that it took out of its tree.
    std::shared_ptr<int> running = std::make_shared<int>(0);
};

// Which text attributes CQuorUIBase::SetTextColour reaches.
enum class TextScope { All, ButDisabled };

using MouseSignal = sigslot::signal3<CQuorUIBase*, unsigned, UIPoint>;
using WheelSignal = sigslot::signal4<CQuorUIBase*, unsigned, short, UIPoint>;
using LayoutSignal = sigslot::signal3<CQuorUIBase*, unsigned, unsigned>;

class CQuorUIBase : public sigslot::has_slots<> {
public:
    CQuorUIBase();
    ~CQuorUIBase() override;
    CQuorUIBase(const CQuorUIBase&) = delete;
    CQuorUIBase& operator=(const CQuorUIBase&) = delete;

    // --- virtual operations ---
    virtual void ParseAttributes(const CXMLAttribute& reader);
    virtual int GetId() const { return id_; }
    virtual void SetId(int id) { id_ = id; }
    virtual const std::wstring& GetName() const { return name_; }
    virtual void SetName(std::wstring name) { name_ = std::move(name); }
    virtual std::wstring GetText() const;
    // Whether the text is a secret that is never shown (a password edit):
    // whatever reports on the control (the test dump) masks it.
    virtual bool HidesText() const { return false; }
    virtual void SetText(std::wstring raw);
    virtual std::wstring GetToolTip() const;
    virtual const std::wstring& GetToolTipCached();
    virtual void SetToolTip(std::wstring raw);
    virtual bool IsVisible() const { return visible_; }
    virtual bool IsEnabled() const { return enabled_; }
    virtual bool HasFocus() const;
    virtual bool IsFocusable() const { return focusable_; }
    virtual void SetFocus();
    virtual void SetCursorName(std::wstring name) { cursor_ = std::move(name); }
    virtual const std::wstring& GetCursorName() const { return cursor_; }
    virtual void SetAlpha(int alpha);
    virtual int GetAlpha() const { return alpha_; }
    virtual void SetTransparentBk(bool on);
    virtual bool GetTransparentBk() const { return transparentBk_; }
    virtual bool IsPressed() const;
    virtual CQuorUIBase* GetParent() const { return parent_; }
    // Both move the control into the new parent's children (the parent owns
    // its children). A control that has no parent yet must be heap-allocated:
    // the new parent takes ownership of it.
    virtual void SetParent(CQuorUIBase* parent);
    virtual void AddChild(CQuorUIBase* child);
    // Unlinks a direct child and hands it back; null when it is not a child.
    virtual std::unique_ptr<CQuorUIBase> RemoveChild(CQuorUIBase* child);
    virtual void RemoveAllChildren();
    virtual void BringToFront();
    virtual void SetVisible(bool visible);
    virtual void SetEnabled(bool enabled);
    virtual const UIRect& GetRect() const { return rect_; }
    virtual void SetRect(const UIRect& rect);
    // Moves the control and everything inside it without laying anything out
    // again, nor repainting, nor updating tooltips: for a move that changes
    // no size (the anchors would give the same places, shifted) of controls
    // that show nowhere before or after it, such as a long list's rows out
    // of view.
    void MoveBy(int dx, int dy);
    virtual void SetBkColor(std::wstring text);
    virtual UIColor GetBkColor() const;
    virtual void Invalidate();
    virtual void Update();
    virtual void ApplyAlpha(int percent) { SetAlpha(percent); }
    virtual void ModifyState(std::uint32_t add, std::uint32_t remove);
    virtual void OnMouseMove(unsigned keys, UIPoint point);
    virtual void OnMouseLeave(unsigned keys, UIPoint point);
    virtual void OnMouseNotify(unsigned keys, UIPoint point);
    virtual bool OnMouseWheel(unsigned keys, short delta, UIPoint point);
    virtual void OnLButtonDown(unsigned keys, UIPoint point);
    virtual void OnLButtonUp(unsigned keys, UIPoint point);
    virtual void OnLButtonDblClk(unsigned keys, UIPoint point);
    virtual void OnRButtonDown(unsigned keys, UIPoint point);
    virtual void OnRButtonUp(unsigned keys, UIPoint point);
    virtual void OnRButtonDblClk(unsigned keys, UIPoint point);
    virtual void OnKeyDown(unsigned /*key*/, unsigned /*flags*/) {}
    virtual void OnKillFocus() {}
    virtual void OnSetFocus() {}
    // Always handled: the named cursor when it exists, else the arrow.
    virtual bool OnSetCursor();
    // Places every child, then emits the layout signal with (this, cx, cy);
    // `type`, `cx` and `cy` are what the host's size notification carried.
    virtual void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0);
    virtual void OnTimer(unsigned /*id*/) {}
    // Where `child` may show: the control's rectangle (a list keeps its rows
    // inside the rows' view, clear of its header).
    virtual UIRect ChildClip(const CQuorUIBase& /*child*/) const { return rect_; }
    virtual void SetDesignRect(const UIRect& design);
    // A deep, independent copy without a parent; signals and their
    // connections are not copied.
    virtual std::unique_ptr<CQuorUIBase> Clone() const;
    virtual void SaveAttributes(CXMLAttribute& writer) const;
    virtual void SetHost(WindowHandle host);
    virtual bool PassesKeys() const { return keydown_; }
    // The keys the control wants and what it is to the keyboard rules
    // (DialogCodeFlag); nothing in the base.
    virtual unsigned DialogCode() const { return 0; }
    // The radio group the control belongs to; 0 for none.
    virtual int DialogGroup() const { return 0; }
    // What Space does on the control, for Enter and access keys; false when
    // a key cannot press it.
    virtual bool PressByKey() { return false; }

    // --- display scale (ui/core/Dpi.h) ---
    // The DPI the control's lengths are in: 96 as read from the skin.
    int GetDpi() const { return dpi_; }
    // Makes the control and everything inside it lengths for `dpi`: the
    // design and actual rectangles, the draw attributes and each class's own
    // lengths (OnDpiChanged), each from its 96-DPI units. Lays nothing out.
    void SetDpi(int dpi);

    // --- accessibility (Accessible.h) ---
    // What the control is to assistive technology; RoleNone (the base) leaves
    // it out of the accessible tree. A new control class says its role here.
    virtual int AccessibleRole() const { return RoleNone; }
    // The value, default action and states the class adds to its role (the
    // name and the states of the control's flags come from Accessible.cpp).
    virtual void DescribeAccessible(AccessibleFacts& /*facts*/) const {}
    // Runs the default action as a click or a key would; false when there is
    // none or the control cannot act now (hidden, disabled).
    virtual bool DoDefaultAction() { return false; }
    // Parts the control exposes as its own children (a list's column
    // headers and rows), each with its facts, its rectangle in the host's
    // client coordinates and a default action. `focusInside`: the window's
    // focus is on the control or inside it.
    virtual int AccessiblePartCount() const { return 0; }
    virtual void DescribeAccessiblePart(int /*part*/, AccessibleFacts& /*facts*/, bool /*focusInside*/) const {}
    virtual UIRect AccessiblePartRect(int /*part*/) const { return {}; }
    virtual bool DoPartDefaultAction(int /*part*/) { return false; }
    // A part's anchor: a control inside this one that stays with the part
    // while parts come and go (a row's first cell), so that a client's
    // object keeps naming the same row; and the part an anchor now is (-1
    // when it is gone or hidden).
    virtual const CQuorUIBase* AccessiblePartAnchor(int /*part*/) const { return nullptr; }
    virtual int AccessiblePartOf(const CQuorUIBase* /*anchor*/) const { return -1; }
    // Selects a part (SELFLAG_* of the platform: take selection 2, add 8,
    // remove 0x10); false when the part cannot be.
    virtual bool SelectAccessiblePart(int /*part*/, unsigned /*flags*/) { return false; }
    // The "label" attribute: the name of the control whose text names this one.
    const std::wstring& GetLabel() const { return label_; }

    // --- painting: the win build composites; the native build draws nothing ---
    // Draws the control into its own surface and copies the part under
    // `update` into `target`, its parent's surface (or the window's back
    // buffer for children of the root).
    virtual void Paint(UISurface& target, const UIRect& update);
    // Paints every visible child that meets the update rectangle into `surface`.
    virtual void PaintChildren(UISurface& surface, const UIRect& update);
    // Windows and frames render their background here; nothing in the base.
    virtual int PrepareBackground(UISurface& /*target*/) { return 0; }
    // Copies the parent's pixels under the control into `target`, then
    // paints the whole control.
    virtual void Repaint(UISurface& target);
    // The given rectangle of the parent's surface to the target's origin.
    virtual void CopyParentSurface(UISurface& target, const UIRect& rect);
    // The parent's surface under this control's rectangle to the same place
    // in the target.
    virtual void CopyParentBackground(UISurface& target);
    // The given rectangle of the own surface to the target's origin.
    virtual void CopySurface(UISurface& target, const UIRect& rect);
    // The own surface blended onto the target's origin: percent x 2.55 is
    // the constant alpha; nothing at 0 or below, a plain copy above 254.
    virtual void BlendSurface(UISurface& target, const UIRect& rect, int percent);
    // One draw attribute into `target` (the control's own surface when it
    // paints), in control coordinates.
    virtual void DrawImage(UISurface& target, ImageAttribute& attribute);
    virtual void DrawText(UISurface& target, const TextAttribute& attribute);
    virtual void DrawRoundrect(UISurface& target, const RoundrectAttribute& attribute);
    virtual void DrawLine(UISurface& target, const LineAttribute& attribute);
    // Mouse notifications go to the link's target first, then to the
    // signals; null ends it. Not cloned, like the signals' connections.
    void SetMouseRelay(std::shared_ptr<MouseRelayLink> link) { relay_ = std::move(link); }
    // The control's own surface; null before its first paint.
    UISurface* GetSurface() const { return surface_.get(); }

    // --- tree, state and lookup ---
    // Takes ownership of a control that has no parent yet.
    void AddChild(std::unique_ptr<CQuorUIBase> child);
    const std::vector<std::unique_ptr<CQuorUIBase>>& Children() const { return children_; }
    CQuorUIBase* FindChild(std::wstring_view name) const;
    CQuorUIBase* FirstChild() const;
    CQuorUIBase* NextSibling() const;
    CQuorUIBase* PreviousSibling() const;

    const UIRect& GetDesignRect() const { return design_; }
    int GetAlign() const { return align_; }
    void SetAlign(int align) { align_ = align; }
    void ResetAlign();
    UISize GetContentSize() const { return {contentWidth_, contentHeight_}; }

    std::uint32_t GetState() const { return state_; }
    // Sets one flag and clears the flags it excludes.
    void SetStateFlag(std::uint32_t flag);

    int GetKind() const { return kind_; }
    int GetTab() const { return tab_; }
    // In the window's tab order: a declared "tab" position, or focusable.
    bool IsTabStop() const { return tab_ >= 0 || IsFocusable(); }
    // The access key of the control's text ("&Save", "保存(&S)"): the
    // letter, upper case; 0 without one.
    wchar_t AccessKey() const;
    void SetTab(int tab) { tab_ = tab; }
    const std::wstring& GetBkColorText() const { return bkColor_; }
    const std::wstring& GetRawText() const { return text_; }
    const std::wstring& GetRawToolTip() const { return tooltip_; }
    bool IsResized() const { return resized_; }
    void ClearResized() { resized_ = false; }
    WindowHandle GetHost() const { return host_; }
    CSkinManager* GetManager() const { return manager_; }
    void SetManager(CSkinManager* manager) { manager_ = manager; }
    const CXMLAttribute& GetElement() const { return element_; }

    // Draw attributes, in document order.
    std::size_t DrawAttributeCount() const { return drawAttributes_.size(); }
    DrawAttribute* DrawAttributeAt(std::size_t n) const;
    // The n-th attribute (from 0) that applies to the current state.
    DrawAttribute* FindDrawAttribute(std::size_t n) const;
    TextAttribute* FindTextAttribute(std::wstring_view name) const;
    void AddDrawAttribute(const DrawAttribute& attribute);
    bool RemoveDrawAttribute(const DrawAttribute* attribute);

    // What a program changes in the draw attributes at run time. Each setter
    // repaints the control only when a value changed, and says whether one did.
    // The picture of every image attribute named `attribute`.
    bool SetImagePicture(std::wstring_view attribute, std::wstring_view picture);
    // The colour of every text attribute, or of all but those of the disabled
    // state (which keep the skin's grey).
    bool SetTextColour(std::wstring_view colour, TextScope scope = TextScope::All);
    // The colour of every text attribute named `attribute`.
    bool SetTextColour(std::wstring_view attribute, std::wstring_view colour);
    // The colour of the first text attribute; empty when there is none.
    std::wstring TextColour() const;

    void StartTimer(unsigned id, unsigned milliseconds);
    void StopTimer(unsigned id);
    bool HasTimer(unsigned id) const { return timers_.count(id) != 0; }

    // The deepest, topmost control under the point; null when the point is
    // outside `root`. Ignores the enabled flag.
    static CQuorUIBase* HitTest(CQuorUIBase* root, UIPoint point, bool visibleOnly);
    // The control that takes the keyboard focus first in a tree; null if none.
    static CQuorUIBase* FindFirstFocus(const CQuorUIBase* root);

    MouseSignal sigMouseMove;
    MouseSignal sigMouseLeave;
    MouseSignal sigMouseNotify;
    MouseSignal sigLButtonDown;
    MouseSignal sigLButtonUp;
    MouseSignal sigLButtonDblClk;
    MouseSignal sigRButtonDown;
    MouseSignal sigRButtonUp;
    MouseSignal sigRButtonDblClk;
    WheelSignal sigMouseWheel;
    LayoutSignal sigLayout;

protected:
    void SetKind(int kind) { kind_ = kind; }
    // A class's own lengths (row heights, borders, templates kept outside
    // the children) from `from` DPI to `to`, by RescaleDpi; the base has done
    // its own and does the children after.
    virtual void OnDpiChanged(int /*from*/, int /*to*/) {}
    // Copies the base fields, the children and the draw attributes into a
    // freshly constructed object; each class's Clone calls this first.
    void CopyBaseTo(CQuorUIBase& copy) const;

private:
    // The common attributes (id, name, text, anchors, design rectangle...).
    static const AttributeTable<CQuorUIBase>& Attributes();
    // The colour of the text attributes `reaches` accepts; repaints on a change.
    template <class Reaches>
    bool RecolourText(Reaches reaches, std::wstring_view colour);
    void Notify(MouseSignal& signal, unsigned message, bool post, unsigned keys, UIPoint point);
    void SetEnabledTree(bool enabled);
    void Redraw(bool now);
    std::unique_ptr<CQuorUIBase> Detach(CQuorUIBase* child);
    static void ForgetTree(CQuorUIBase& control);
    std::size_t IndexInParent() const;
    // Unregisters timer `id`; the window's OS timer stops unless another of
    // its controls still runs a timer of that id.
    void ReleaseTimer(unsigned id);

    UIRect rect_;
    int align_ = AlignLeft | AlignTop;
    CQuorUIBase* parent_ = nullptr;
    std::vector<std::unique_ptr<CQuorUIBase>> children_;  // z-order: last is topmost
    CXMLAttribute element_;
    WindowHandle host_ = nullptr;
    int id_ = 0;
    std::wstring name_;
    std::wstring text_;
    std::wstring tooltip_;
    std::wstring resolvedTooltip_;
    bool visible_ = true;
    bool enabled_ = true;
    int contentWidth_ = 0;
    int contentHeight_ = 0;
    UIRect design_{0, 0, 400, 250};
    std::uint32_t state_ = StateNormal | StateUnchecked;
    int alpha_ = 0;
    int kind_ = KindWindow;
    int tab_ = -1;
    bool focusable_ = false;
    std::wstring bkColor_;
    std::wstring cursor_;
    bool transparentBk_ = false;
    bool resized_ = false;
    std::vector<std::unique_ptr<DrawAttribute>> drawAttributes_;
    CSkinManager* manager_ = nullptr;
    bool keydown_ = false;
    int dpi_ = 96;
    std::wstring label_;
    std::set<unsigned> timers_;  // ids this control registered with the manager
    std::shared_ptr<MouseRelayLink> relay_;
    // Created at the first paint (so only the win build ever makes one).
    std::shared_ptr<UISurface> surface_;
};

}  // namespace QuorUI
