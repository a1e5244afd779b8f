// The list view's selection, keyboard navigation, the wheel and the handlers
// of the mouse notifications its rows relay (QuorListView.cpp holds the rest).
#include <algorithm>

#include "ui/controls/QuorButtonCommon.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/QuorScrollbar.h"

namespace QuorUI {

// Lines a wheel notch scrolls (the system setting; QuorListView_win.cpp).
int ListWheelScrollLines();

// --- selection ---

void CQuorListView::SetRowSelected(int index, bool select) {
    Row& row = rows_[static_cast<std::size_t>(index)];
    if (select && row.hidden) return;
    const bool changed = row.selected != select;
    row.selected = select;
    if (changed && AccEventsOn())
        RaiseAccEvent(*this, select ? AccEvent::SelectionAdd : AccEvent::SelectionRemove, AccessiblePartOfRow(index));
    if (select && !row.overlay && selectedStyle_) {
        std::unique_ptr<CQuorUIBase> overlay = selectedStyle_->Clone();
        overlay->SetHost(GetHost());
        ConnectRowControl(overlay.get());
        PlaceOverlay(row, *overlay);
        row.overlay = overlay.get();
        AddChild(std::move(overlay));
        // The overlay lies under its row's controls, the header and the
        // scrollbar, and under the current row's frame.
        if (index == current_) {
            ShowCurrentStyle();
        } else {
            for (CQuorUIBase* control : row.controls) control->BringToFront();
            KeepPartsOnTop();
        }
    } else if (!select && row.overlay) {
        Retire(row.overlay);
        row.overlay = nullptr;
    }
    InvalidateRow(index);
}

void CQuorListView::SetCurrent(int index) {
    const int previous = current_;
    if (index == previous) return;
    current_ = index;
    if (hot_ >= 0 && hot_ == current_) ShowHover(-1);
    ShowCurrentStyle();
    InvalidateRow(previous);
    InvalidateRow(current_);
    if (current_ >= 0 && AccEventsOn()) {
        // The keyboard's place is the focus while the focus is in the list.
        const CQuorUIBase* focus = GetHost() ? HostBridge().FocusControl(GetHost()) : nullptr;
        while (focus && focus != this) focus = focus->GetParent();
        if (focus) RaiseAccEvent(*this, AccEvent::Focus, AccessiblePartOfRow(current_));
    }
    CurrentChanged.Emit(current_, previous);
}

void CQuorListView::ShowCurrentStyle() {
    if (!currentStyle_) return;
    if (current_ < 0 || current_ >= GetRowCount() || rows_[static_cast<std::size_t>(current_)].hidden) {
        if (currentStyle_->IsVisible()) currentStyle_->SetVisible(false);
        return;
    }
    const Row& row = rows_[static_cast<std::size_t>(current_)];
    PlaceOverlay(row, *currentStyle_);
    // The order makes the stacking: the frame rises above the selection overlays, the row's
    // controls above the frame, then the header and scrollbar above them all.
    currentStyle_->BringToFront();
    for (CQuorUIBase* control : row.controls) control->BringToFront();
    KeepPartsOnTop();
    if (!currentStyle_->IsVisible()) currentStyle_->SetVisible(true);
}

void CQuorListView::SelectAll() {
    if (!multiple_) return;
    for (int i = 0; i < GetRowCount(); ++i) {
        const Row& row = rows_[static_cast<std::size_t>(i)];
        if (!row.hidden && !row.selected) SetRowSelected(i, true);
    }
}

int CQuorListView::ShownRowFrom(int from, int direction, int steps) const {
    const int count = GetRowCount();
    int found = steps > 0 ? from : -1;
    // With row 2 of rows 0 to 4 hidden, going from 1 in direction 1 by 2 steps skips 2, counts 3
    // and stops at 4. Asking for 5 steps also ends at 4, the last row found. With 0 steps the scan
    // begins at `from` itself and stops at the first shown row.
    for (int i = steps > 0 ? from + direction : from, moved = 0; i >= 0 && i < count; i += direction) {
        if (rows_[static_cast<std::size_t>(i)].hidden) continue;
        found = i;
        if (++moved >= steps) break;
    }
    return found;
}

unsigned CQuorListView::DialogCode() const {
    return DlgWantArrows | (RowActivated.ConnectionCount() > 0 ? unsigned{DlgWantEnter} : 0u);
}

void CQuorListView::OnKeyDown(unsigned key, unsigned /*flags*/) {
    if (!IsVisible() || !IsEnabled()) return;
    if (key == KeyReturn) {
        if (current_ >= 0 && current_ < GetRowCount() && !rows_[static_cast<std::size_t>(current_)].hidden)
            RowActivated(current_);
        return;
    }
    OnNavigationKey(key, (multiple_ && IsKeyHeld(KeyShift)));
}

bool CQuorListView::OnNavigationKey(unsigned key, bool extend) {
    const int count = GetRowCount();
    if (GetShownCount() == 0) return false;
    // After a range was made the caret is its far end, so repeated Shift+key presses grow or
    // shrink the range while current_ stays as its anchor.
    const int caret = rangeEnd_ >= 0 ? rangeEnd_ : current_;
    // A page keeps one row of the view in sight.
    const int page = std::max(1, RowsViewport().Height() / std::max(1, rowHeight_) - 1);
    const int first = ShownRowFrom(0, 1, 0);
    const int last = ShownRowFrom(count - 1, -1, 0);
    int target = -1;
    switch (key) {
        case KeyUp:
            target = caret < 0 ? last : ShownRowFrom(caret, -1, 1);
            break;
        case KeyDown:
            target = caret < 0 ? first : ShownRowFrom(caret, 1, 1);
            break;
        case KeyPageUp:
            // The page is counted in rows of rowHeight_, not in the rows' own heights: a view 100
            // high with rowHeight_ 20 gives 100 / 20 - 1 = 4 shown rows.
            target = caret < 0 ? first : ShownRowFrom(caret, -1, page);
            break;
        case KeyPageDown:
            target = caret < 0 ? first : ShownRowFrom(caret, 1, page);
            break;
        case KeyHome:
            target = first;
            break;
        case KeyEnd:
            target = last;
            break;
        default:
            return false;
    }
    if (target < 0) return false;
    // Clearing first lets a range shrink. With current row 2 and range end 5, Shift+Up gives
    // target 4; rows 2 to 4 are then selected anew and row 5 stays unselected.
    ClearSelection();
    if (extend && multiple_ && current_ >= 0) {
        for (int i = std::min(current_, target); i <= std::max(current_, target); ++i) SetRowSelected(i, true);
        rangeEnd_ = target;
    } else {
        SetRowSelected(target, true);
        SetCurrent(target);
        rangeEnd_ = -1;
    }
    EnsureRowVisible(target);
    return true;
}

void CQuorListView::EnsureRowVisible(int index) {
    // OnNavigationKey calls this after CurrentChanged was emitted, and a handler may have removed
    // rows by then.
    if (index < 0 || index >= GetRowCount()) return;
    // Row rectangles are out of date while a layout is pending, so it is done before they are
    // read.
    if (layoutWanted_) LayoutChildren();
    const UIRect& r = rows_[static_cast<std::size_t>(index)].rect;
    const UIRect view = RowsViewport();
    if (r.top < view.top) {
        ScrollTo(offset_ - (view.top - r.top));
    } else if (r.bottom > view.bottom) {
        // The smaller distance keeps a row taller than the view from losing its top. In a view
        // from 30 to 130, a row from 120 to 150 scrolls by 20; one from 120 to 300 scrolls by 90,
        // not 170, which puts its top at the view's top.
        ScrollTo(offset_ + std::min(r.bottom - view.bottom, r.top - view.top));
    }
}

void CQuorListView::SelectItem(int index, bool select) {
    if (index < 0 || index >= GetRowCount()) return;
    SetRowSelected(index, select);
    SetCurrent(index);
}

void CQuorListView::ClearSelection() {
    for (int i = 0; i < GetRowCount(); ++i) {
        if (rows_[static_cast<std::size_t>(i)].selected) SetRowSelected(i, false);
    }
}

// --- row handlers ---

void CQuorListView::ShowHover(int index) {
    if (!hover_) return;
    if (index >= 0 && index < GetRowCount() && index != current_) {
        PlaceOverlay(rows_[static_cast<std::size_t>(index)], *hover_);
        if (!hover_->IsVisible()) hover_->SetVisible(true);
    } else if (hover_->IsVisible()) {
        hover_->SetVisible(false);
    }
}

void CQuorListView::OnRowMouseMove(CQuorUIBase* control, unsigned keys, UIPoint point) {
    FreeRetired();
    const int index = RowAt(point);
    // Emitted for each move over a row, before hot_ changes, so a handler can still read the row
    // the mouse came from.
    if (index >= 0) RowMouseMove.Emit(index, control, keys, point);
    if (index == hot_) return;
    const int previous = hot_;
    hot_ = index;
    ShowHover(index);
    InvalidateRow(previous);
    InvalidateRow(index);
}

void CQuorListView::OnRowMouseLeave(CQuorUIBase* control, unsigned keys, UIPoint point) {
    // The point may already lie outside the row, so the row being left is taken from hot_.
    // Resetting hot_ afterwards makes the next move over the same row show the hover again.
    RowMouseLeave.Emit(hot_, control, keys, point);
    ShowHover(-1);
    InvalidateRow(hot_);
    hot_ = -1;
}

void CQuorListView::OnRowLButtonDown(CQuorUIBase* control, unsigned keys, UIPoint point) {
    FreeRetired();
    const int index = RowAt(point);
    if (index >= 0) RowLButtonDown.Emit(index, control, keys, point);
}

void CQuorListView::OnRowLButtonUp(CQuorUIBase* control, unsigned keys, UIPoint point) {
    const int index = RowAt(point);
    const bool controlHeld = MultipleWith(keys, kMouseKeyControl);
    const bool shiftHeld = MultipleWith(keys, kMouseKeyShift);
    // In a list that is not multiple both flags are false, so each click clears the old selection.
    // Ctrl+Shift keeps it and adds the range.
    if (!controlHeld) ClearSelection();
    if (shiftHeld && index >= 0 && current_ >= 0) {
        // A range from the current row to the clicked one; current stays.
        const int from = std::min(current_, index);
        const int to = std::max(current_, index);
        for (int i = from; i <= to; ++i) SetRowSelected(i, true);
        rangeEnd_ = index;
    } else if (index >= 0) {
        // With Ctrl nothing was cleared above, so the flag read here is the row's real state and
        // gets flipped.
        SetRowSelected(index, controlHeld ? !rows_[static_cast<std::size_t>(index)].selected : true);
        SetCurrent(index);
        rangeEnd_ = -1;
    } else if (!shiftHeld) {
        SetCurrent(-1);
        rangeEnd_ = -1;
    }
    RowLButtonUp.Emit(index, control, keys, point);
}

void CQuorListView::OnRowLButtonDblClk(CQuorUIBase* control, unsigned keys, UIPoint point) {
    const int index = RowAt(point);
    if (index >= 0) RowLButtonDblClk.Emit(index, control, keys, point);
}

void CQuorListView::OnRowRButtonDown(CQuorUIBase* control, unsigned keys, UIPoint point) {
    FreeRetired();
    const int index = RowAt(point);
    if (index >= 0) RowRButtonDown.Emit(index, control, keys, point);
}

void CQuorListView::OnRowRButtonUp(CQuorUIBase* control, unsigned keys, UIPoint point) {
    const int index = RowAt(point);
    // Ctrl in a multiple list leaves the selection untouched, yet the clicked row still becomes
    // current below.
    if (!MultipleWith(keys, kMouseKeyControl)) {
        // A right click on one of several selected rows keeps the selection
        // for the context menu.
        const bool keep = index >= 0 && rows_[static_cast<std::size_t>(index)].selected && GetSelectedCount() > 1;
        if (!keep) {
            ClearSelection();
            if (index >= 0) SetRowSelected(index, true);
        }
    }
    SetCurrent(index);
    rangeEnd_ = -1;
    RowRButtonUp.Emit(index, control, keys, point);
}

void CQuorListView::OnRowWheel(CQuorUIBase* /*control*/, unsigned keys, short delta, UIPoint point) {
    OnMouseWheel(keys, delta, point);
}

void CQuorListView::OnRelayedMouse(unsigned message, CQuorUIBase* control, unsigned keys, UIPoint point) {
    // The list never listened to the other notifications.
    for (const RowMouseRoute& route : kRowMouseRoutes) {
        if (route.message == message) {
            (this->*route.handler)(control, keys, point);
            return;
        }
    }
}

void CQuorListView::OnRelayedWheel(CQuorUIBase* control, unsigned keys, short delta, UIPoint point) {
    OnRowWheel(control, keys, delta, point);
}

void CQuorListView::OnLButtonUp(unsigned keys, UIPoint point) {
    if (IsEnabled()) {
        if (RowAt(point) >= 0) {
            // The list's own area inside a row acts as that row, with the list passed as the
            // control. Beyond the rows no row signal is emitted.
            OnRowLButtonUp(this, keys, point);
        } else {
            if (!MultipleWith(keys, kMouseKeyControl)) ClearSelection();
            SetCurrent(-1);
        }
    }
    CQuorUIBase::OnLButtonUp(keys, point);
}

void CQuorListView::OnRButtonUp(unsigned keys, UIPoint point) {
    if (IsEnabled()) {
        if (RowAt(point) >= 0) {
            OnRowRButtonUp(this, keys, point);
        } else {
            if (!MultipleWith(keys, kMouseKeyControl)) ClearSelection();
            SetCurrent(-1);
        }
    }
    CQuorUIBase::OnRButtonUp(keys, point);
}

void CQuorListView::OnColumnResized(int /*column*/, CQuorHeadCtrl* /*header*/) {
    RequestLayout();
}

bool CQuorListView::OnMouseWheel(unsigned keys, short delta, UIPoint point) {
    CQuorUIBase::OnMouseWheel(keys, delta, point);
    if (!IsEnabled() || !vscroll_ || !vscroll_->IsVisible()) return false;
    const int code = delta < 0 ? ScrollLineDown : ScrollLineUp;
    // Each line goes out as a scrollbar command, so the wheel takes the same path as the
    // scrollbar's own.
    for (int i = ListWheelScrollLines(); i > 0; --i) vscroll_->sigScroll.Emit(code, 0, vscroll_);
    return true;
}

}  // namespace QuorUI
