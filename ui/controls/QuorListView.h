// CQuorListView: a vertical list whose rows are made of skin controls. Every
// row is a set of clones of the list's item templates, so a row may hold
// statics, buttons and images like any dialog. The application inserts rows
// with a piece of data, fills the row's controls on RowCreated, and learns
// about clicks and the current row through the row signals. A list may carry
// a header (CQuorHeadCtrl) whose columns size the row's controls, and a
// vertical scrollbar cloned from a skin template. Rows can be hidden (a
// filter), removed one by one, and walked with the keyboard.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorHeadCtrl;
class CQuorScrollbar;

// Key flags of mouse notifications (as the window's mouse messages carry them).
constexpr unsigned kMouseKeyShift = 0x0004;
constexpr unsigned kMouseKeyControl = 0x0008;

// The controls an item template or a row style is built into: kind 15 for
// item templates and the selected style, 16 for the hover style.
class CQuorItemPart : public CQuorUIBase {
public:
    explicit CQuorItemPart(int kind = KindItemPart) { SetKind(kind); }
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<CQuorItemPart>(GetKind());
        CopyBaseTo(*copy);
        return copy;
    }
};

// How a selected row's overlay is placed ("rowselect").
enum class RowSelectMode : int {
    FullRow = 0,   // over the row's rectangle
    FullView = 1,  // from the row's left edge, as wide as the list
    Grid = 2,      // placed like FullRow
};

// (row index, control, key flags, point)
using RowSignal = sigslot::signal4<int, CQuorUIBase*, unsigned, UIPoint>;
// (user data, user value as a pointer, the row's controls)
using RowCreatedSignal = sigslot::signal3<void*, void*, std::vector<CQuorUIBase*>&>;
// (new current row, previous current row); -1 for none
using CurrentChangedSignal = sigslot::signal2<int, int>;

class CQuorListView : public CQuorUIBase, private IMouseRelay {
public:
    struct Row {
        int height = 0;
        std::uint32_t value = 0;
        std::vector<CQuorUIBase*> controls;  // children of the list, one per item template
        UIRect rect;
        bool selected = false;
        CQuorUIBase* overlay = nullptr;  // clone of the selected style while selected
        std::wstring key;
        void* data = nullptr;  // the application's, as inserted
        bool hidden = false;   // takes no room, shows nothing, is never selected or current
    };
    // The keys OnNavigationKey takes (virtual key codes).
    enum NavigationKey : unsigned {
        KeyPageUp = 0x21,
        KeyPageDown = 0x22,
        KeyEnd = 0x23,
        KeyHome = 0x24,
        KeyUp = 0x26,
        KeyDown = 0x28,
    };
    // Orders rows: true when `a` goes before `b`.
    using Comparator = std::function<bool(const Row& a, const Row& b)>;

    CQuorListView();
    ~CQuorListView() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    bool IsFocusable() const override { return false; }
    // The arrows (and the page keys) move the caret; Enter activates the
    // current row when a receiver listens to RowActivated.
    unsigned DialogCode() const override;
    // The navigation keys while the focus is in the list (the list or a
    // row), and Enter (RowActivated with the current row).
    void OnKeyDown(unsigned key, unsigned flags) override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    bool OnMouseWheel(unsigned keys, short delta, UIPoint point) override;
    void OnLButtonUp(unsigned keys, UIPoint point) override;
    void OnRButtonUp(unsigned keys, UIPoint point) override;
    // A list: its parts are the header's columns (column headers), then the
    // shown rows (list items named by their cells' texts). QuorListViewAccess.cpp.
    int AccessibleRole() const override { return RoleList; }
    void DescribeAccessible(AccessibleFacts& facts) const override;
    int AccessiblePartCount() const override;
    void DescribeAccessiblePart(int part, AccessibleFacts& facts, bool focusInside) const override;
    UIRect AccessiblePartRect(int part) const override;
    // A row's default action selects it alone and makes it current.
    bool DoPartDefaultAction(int part) override;
    const CQuorUIBase* AccessiblePartAnchor(int part) const override;
    int AccessiblePartOf(const CQuorUIBase* anchor) const override;
    bool SelectAccessiblePart(int part, unsigned flags) override;
    // The part of a row, -1 when it is hidden or out of range.
    int AccessiblePartOfRow(int index) const;
    // Rows and their overlays show inside RowsViewport only.
    UIRect ChildClip(const CQuorUIBase& child) const override;

    // Scroll commands of the vertical scrollbar (codes of ScrollCode).
    virtual void OnScroll(int code, int value, CQuorScrollbar* scrollbar);

    // Appends a row: clones every item template into the list, emits
    // RowCreated, then (outside a batch) sorts and lays out. A negative
    // height takes "rowheight". Returns the row's index before sorting.
    int InsertItem(void* data, const std::wstring& key, std::uint32_t value, int height = -1);
    void RemoveAllItems();
    // Takes one row out (its controls go as RemoveAllItems's do); the rows
    // after it move up. Out of range is ignored.
    void RemoveItem(int index);
    // Hides or shows a row. A hidden row loses its selection, stops being
    // current or hot, and has an empty rectangle where it would be. Outside
    // a batch the list lays out at once.
    void SetItemHidden(int index, bool hidden);
    // Selects or unselects a row and makes it current; out of range is ignored.
    void SelectItem(int index, bool select);
    void ClearSelection();
    int GetCurrent() const { return current_; }
    int GetHot() const { return hot_; }
    // Null for an index out of range.
    const Row* GetItem(int index) const;
    int GetRowCount() const { return static_cast<int>(rows_.size()); }
    // The rows' heights summed (the header not included).
    int GetTotalRowHeight() const;
    int GetSelectedCount() const;
    // The selected rows' indexes, top to bottom.
    std::vector<int> GetSelectedRows() const;
    // The rows that are not hidden.
    int GetShownCount() const;
    // Selects every shown row of a multiple list; the current row stays.
    void SelectAll();
    // The keyboard's caret: Up and Down move it a row, PageUp and PageDown a
    // view, Home and End to the first and last shown row; the row reached is
    // selected alone and becomes current. With `extend` in a multiple list
    // the selection becomes the current row to the row reached, and the
    // current row stays (as a Shift+click leaves it). The row reached is
    // scrolled into view. False for other keys and a list without shown rows.
    bool OnNavigationKey(unsigned key, bool extend);
    // Scrolls just enough that the row shows whole (as far as the view allows).
    void EnsureRowVisible(int index);
    // The row under a point in client coordinates, -1 for none.
    int RowAt(UIPoint point) const;

    void SetComparator(Comparator comparator) { comparator_ = std::move(comparator); }
    // Sorts with the comparator (stable; nothing without one), then lays out.
    void SortItems();
    // While set, inserting rows neither sorts nor lays out; clearing it does both.
    void SetBatch(bool batch);
    bool IsBatch() const { return batch_; }

    // Templates and parts, for the application and the skin's owners.
    void AddItemTemplate(std::unique_ptr<CQuorUIBase> itemTemplate);
    void SetSelectedStyle(std::unique_ptr<CQuorUIBase> style);
    void SetHoverStyle(std::unique_ptr<CQuorUIBase> style);
    // "CurrentItemStyle": shown over the current row, above its selection
    // and under its controls (a frame that marks the keyboard's place).
    void SetCurrentStyle(std::unique_ptr<CQuorUIBase> style);
    CQuorUIBase* GetCurrentStyle() const { return currentStyle_; }
    // Takes the scrollbar as a child and listens to its commands.
    void AttachVScrollbar(std::unique_ptr<CQuorScrollbar> scrollbar);
    CQuorScrollbar* GetVScrollbar() const { return vscroll_; }
    CQuorHeadCtrl* GetHeader();
    CQuorUIBase* GetHoverStyle() const { return hover_; }

    int GetRowHeight() const { return rowHeight_; }
    void SetRowHeight(int height) { rowHeight_ = height; }
    bool IsMultiple() const { return multiple_; }
    void SetMultiple(bool multiple) { multiple_ = multiple; }
    RowSelectMode GetRowSelectMode() const { return rowSelect_; }
    void SetRowSelectMode(RowSelectMode mode) { rowSelect_ = mode; }
    int GetScrollOffset() const { return offset_; }
    // Where the rows are shown: the list less the header and the scrollbar.
    UIRect RowsViewport() const;

    RowSignal RowMouseMove;
    RowSignal RowMouseLeave;
    RowSignal RowLButtonDown;
    RowSignal RowLButtonUp;
    RowSignal RowLButtonDblClk;
    RowSignal RowRButtonDown;
    RowSignal RowRButtonUp;
    // Enter on the list: (the current row); not emitted without one.
    sigslot::signal1<int> RowActivated;
    RowCreatedSignal RowCreated;
    CurrentChangedSignal CurrentChanged;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    // rowheight, multiple, rowselect, vscrollbarid.
    static const AttributeTable<CQuorListView>& Attributes();
    // Row handlers: every row control, its descendants and the overlays
    // report here.
    void OnRowMouseMove(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowMouseLeave(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowLButtonDown(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowLButtonUp(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowLButtonDblClk(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowRButtonDown(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowRButtonUp(CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowWheel(CQuorUIBase* control, unsigned keys, short delta, UIPoint point);
    void OnColumnResized(int column, CQuorHeadCtrl* header);
    void OnRelayedMouse(unsigned message, CQuorUIBase* control, unsigned keys, UIPoint point) override;
    void OnRelayedWheel(CQuorUIBase* control, unsigned keys, short delta, UIPoint point) override;
    void OnRelayIdle(CQuorUIBase* notifying) override;

    // The mouse notifications a row reports besides the wheel: the host
    // message, the control's signal and the list's handler.
    struct RowMouseRoute {
        unsigned message;
        MouseSignal CQuorUIBase::*signal;
        void (CQuorListView::*handler)(CQuorUIBase*, unsigned, UIPoint);
    };
    static const RowMouseRoute kRowMouseRoutes[7];

    // A style shown over one row at a time (hover, current): a hidden child
    // that reports to the row handlers like the row's own controls.
    void AdoptRowStyle(CQuorUIBase*& slot, std::unique_ptr<CQuorUIBase> style);
    // Routes a row control's and its descendants' mouse notifications to the
    // row handlers.
    void ConnectRowControl(CQuorUIBase* control);
    // Takes a control out of the list but keeps it alive: it may be a
    // control whose notification is running (a handler emptied the list, or
    // a nested message loop let a new result refill it).
    void Retire(CQuorUIBase* control);
    // Frees the retired controls, except `keep`, when no row notification
    // runs.
    void FreeRetired(const CQuorUIBase* keep = nullptr);
    void SetRowSelected(int index, bool select);
    void SetCurrent(int index);
    void ShowHover(int index);
    void InvalidateRow(int index);
    void PlaceOverlay(const Row& row, CQuorUIBase& overlay) const;
    // The current style over the current row (hidden without one), above the
    // selection overlays and under the row's controls.
    void ShowCurrentStyle();
    // The shown row `steps` shown rows on from `from` in `direction` (1 or
    // -1), or the last there is on the way (`from` when there is none); with
    // `steps` 0 the first shown row at `from` or beyond. -1 for none.
    int ShownRowFrom(int from, int direction, int steps) const;
    // Stacks the rows from below the header, moved up by the scroll offset.
    void PlaceRows();
    void ScrollTo(int position);
    // Header and scrollbar above the rows and overlays.
    void KeepPartsOnTop();
    void RequestLayout();
    bool MultipleWith(unsigned keys, unsigned flag) const { return multiple_ && (keys & flag) != 0; }

    std::vector<std::unique_ptr<CQuorUIBase>> itemTemplates_;
    std::unique_ptr<CQuorUIBase> selectedStyle_;
    CQuorUIBase* hover_ = nullptr;         // child
    CQuorUIBase* currentStyle_ = nullptr;  // child
    CQuorHeadCtrl* header_ = nullptr;      // child
    bool headerSettled_ = false;
    CQuorScrollbar* vscroll_ = nullptr;  // child
    std::vector<Row> rows_;
    int hot_ = -1;
    int current_ = -1;
    // The far end of the range a Shift+click or Shift+key made (the current
    // row is the other); -1 without one. The keyboard's caret moves from it.
    int rangeEnd_ = -1;
    int rowHeight_ = 0;
    bool multiple_ = false;
    RowSelectMode rowSelect_ = RowSelectMode::FullRow;
    int vscrollId_ = 0;
    int offset_ = 0;
    Comparator comparator_;
    bool batch_ = false;
    UIRect lastLayout_;
    UIRect lastViewport_;  // where the rows showed at their last placing
    bool layoutWanted_ = true;
    std::vector<std::unique_ptr<CQuorUIBase>> retired_;
    // Shared by every row control; cleared when the list goes. Controls
    // that reach the list through their own signals get `rowGuard_`, which
    // only counts their notifications.
    std::shared_ptr<MouseRelayLink> rowRelay_;
    std::shared_ptr<MouseRelayLink> rowGuard_;
};

}  // namespace QuorUI
