// What a list view exposes to assistive technology: the header's columns as
// column headers, then every shown row as a list item named by its cells.
#include <string>

#include "ui/controls/QuorHeadCtrl.h"
#include "ui/controls/QuorListView.h"

namespace QuorUI {

namespace {

// The texts a cell shows: its own and its visible descendants', in order.
void CellTexts(const CQuorUIBase& control, std::wstring& out) {
    if (!control.IsVisible()) return;
    const std::wstring text = ShownText(control);
    if (!text.empty()) {
        if (!out.empty()) out += L' ';
        out += text;
    }
    for (const auto& child : control.Children()) CellTexts(*child, out);
}

CQuorHeadCtrl* HeaderOf(const CQuorListView& list) {
    return const_cast<CQuorListView&>(list).GetHeader();
}

int ColumnCount(const CQuorListView& list) {
    const CQuorHeadCtrl* header = HeaderOf(list);
    return header && header->IsVisible() ? header->GetColumnCount() : 0;
}

}  // namespace

void CQuorListView::DescribeAccessible(AccessibleFacts& facts) const {
    if (multiple_) facts.states |= AccMultiSelectable | AccExtSelectable;
}

int CQuorListView::AccessiblePartCount() const {
    return ColumnCount(*this) + GetShownCount();
}

int CQuorListView::AccessiblePartOfRow(int index) const {
    if (index < 0 || index >= GetRowCount() || rows_[static_cast<std::size_t>(index)].hidden) return -1;
    int part = ColumnCount(*this);
    for (int i = 0; i < index; ++i) {
        if (!rows_[static_cast<std::size_t>(i)].hidden) ++part;
    }
    return part;
}

namespace {

// The row index of a part, -1 for a column (or out of range).
int RowOfPart(const std::vector<CQuorListView::Row>& rows, int part, int columns) {
    int shown = part - columns;
    if (shown < 0) return -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].hidden) continue;
        if (shown-- == 0) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void CQuorListView::DescribeAccessiblePart(int part, AccessibleFacts& facts, bool focusInside) const {
    const int columns = ColumnCount(*this);
    if (part >= 0 && part < columns) {
        const CQuorHeadCtrl::Column* column = HeaderOf(*this)->GetColumn(part);
        facts.role = RoleColumnHeader;
        if (column && column->container) CellTexts(*column->container, facts.name);
        facts.states |= AccReadOnly;
        return;
    }
    const int index = RowOfPart(rows_, part, columns);
    if (index < 0) return;
    const Row& row = rows_[static_cast<std::size_t>(index)];
    facts.role = RoleListItem;
    for (const CQuorUIBase* cell : row.controls) {
        std::wstring text;
        CellTexts(*cell, text);
        if (text.empty()) continue;
        if (!facts.name.empty()) facts.name += L", ";
        facts.name += text;
    }
    facts.states |= AccSelectable | AccFocusable;
    if (row.selected) facts.states |= AccSelected;
    if (index == current_ && focusInside) facts.states |= AccFocused;
    const UIRect view = RowsViewport();
    if (row.rect.bottom <= view.top || row.rect.top >= view.bottom) facts.states |= AccOffscreen;
    facts.action = kAccActionSelect;
}

UIRect CQuorListView::AccessiblePartRect(int part) const {
    const int columns = ColumnCount(*this);
    if (part >= 0 && part < columns) {
        const CQuorHeadCtrl::Column* column = HeaderOf(*this)->GetColumn(part);
        return column && column->container ? column->container->GetRect() : UIRect{};
    }
    const int index = RowOfPart(rows_, part, columns);
    return index < 0 ? UIRect{} : rows_[static_cast<std::size_t>(index)].rect;
}

const CQuorUIBase* CQuorListView::AccessiblePartAnchor(int part) const {
    const int columns = ColumnCount(*this);
    if (part >= 0 && part < columns) {
        const CQuorHeadCtrl::Column* column = HeaderOf(*this)->GetColumn(part);
        return column ? column->container : nullptr;
    }
    const int index = RowOfPart(rows_, part, columns);
    if (index < 0) return nullptr;
    const Row& row = rows_[static_cast<std::size_t>(index)];
    return row.controls.empty() ? nullptr : row.controls.front();
}

int CQuorListView::AccessiblePartOf(const CQuorUIBase* anchor) const {
    if (!anchor) return -1;
    const int columns = ColumnCount(*this);
    for (int c = 0; c < columns; ++c) {
        const CQuorHeadCtrl::Column* column = HeaderOf(*this)->GetColumn(c);
        if (column && column->container == anchor) return c;
    }
    int part = columns;
    for (const Row& row : rows_) {
        if (row.hidden) continue;
        if (!row.controls.empty() && row.controls.front() == anchor) return part;
        ++part;
    }
    return -1;
}

bool CQuorListView::SelectAccessiblePart(int part, unsigned flags) {
    const int index = RowOfPart(rows_, part, ColumnCount(*this));
    if (index < 0 || !IsEnabled()) return false;
    constexpr unsigned kTake = 0x2, kAdd = 0x8, kRemove = 0x10;
    if (flags & kTake) {
        ClearSelection();
        SelectItem(index, true);
    } else if (flags & kAdd) {
        if (!multiple_) ClearSelection();
        SelectItem(index, true);
    } else if (flags & kRemove) {
        SelectItem(index, false);
    } else {
        return false;
    }
    return true;
}

bool CQuorListView::DoPartDefaultAction(int part) {
    const int index = RowOfPart(rows_, part, ColumnCount(*this));
    if (index < 0 || !IsEnabled()) return false;
    ClearSelection();
    SelectItem(index, true);
    EnsureRowVisible(index);
    return true;
}

}  // namespace QuorUI
