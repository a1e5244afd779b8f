// CQuorHeadCtrl: the column header of a list view. It reads its own child
// elements: "splitbutton" (the template of a column's splitter) and "Columns"
// with one "item" per column. Each column owns a container built from the
// item's first child element (the skin puts the column's title button there)
// and a splitter cloned from the template. Dragging a splitter resizes its
// column within "min" and "max" unless the column is locked. A click on the
// title of a column with "sortable" is reported (ColumnClicked); the list's
// owner sorts and shows the order with SetSortIndicator, which puts the
// header's "sortascimage" or "sortdescimage" into the image attribute named
// "sort" of that column's title (and clears the others'). A column with
// "fill" takes the room the header has beyond the others' widths (never less
// than its own), so a list in a window that grows has no empty strip.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

class CQuorHeadCtrl;

// (column index, header)
using ColumnResizedSignal = sigslot::signal2<int, CQuorHeadCtrl*>;
using ColumnClickedSignal = sigslot::signal2<int, CQuorHeadCtrl*>;

class CQuorHeadCtrl : public CQuorUIBase {
public:
    struct Column {
        int width = 0;
        int height = 0;  // 0: as high as the header
        std::wstring name;
        int min = -1;  // -1: no limit
        int max = -1;
        bool lock = false;
        bool sortable = false;             // a click on its title is reported
        bool fill = false;                 // takes the header's room beyond the others
        CQuorUIBase* container = nullptr;  // child of the header
        CQuorUIBase* splitter = nullptr;   // child of the header
    };

    CQuorHeadCtrl();
    ~CQuorHeadCtrl() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    // Columns left to right from the header's left edge: the container
    // covers the column less the splitter, the splitter follows.
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;

    // Appends a column with `content` (may be null) in its container; the
    // splitter is a clone of the splitter template (a bare control without one).
    void AddColumn(const Column& column, std::unique_ptr<CQuorUIBase> content = nullptr);
    void SetSplitterTemplate(std::unique_ptr<CQuorUIBase> splitter);

    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // Null for an index out of range.
    const Column* GetColumn(int index) const;
    // The width it has now: a "fill" column's grows with the header.
    int GetColumnWidth(int index) const;
    // Clamped like a drag; lays the header out. False out of range.
    bool SetColumnWidth(int index, int width);
    int GetTotalWidth() const;
    // The column being dragged, -1 when none.
    int GetDraggedColumn() const { return drag_.column; }
    // The column named `name`, -1 when none.
    int FindColumn(std::wstring_view name) const;

    // Shows the order on `column`'s title: ascending (direction > 0),
    // descending (< 0); every other title (and `column` with 0) shows none.
    void SetSortIndicator(int column, int direction);
    int GetSortColumn() const { return sortColumn_; }
    int GetSortDirection() const { return sortDirection_; }

    ColumnResizedSignal ColumnResized;
    ColumnClickedSignal ColumnClicked;

protected:
    void OnDpiChanged(int from, int to) override;

private:
    // sortascimage, sortdescimage; the columns are child elements.
    static const AttributeTable<CQuorHeadCtrl>& Attributes();
    struct Drag {
        int column = -1;
        int startX = 0;
        int startWidth = 0;
    };

    int ColumnOfSplitter(const CQuorUIBase* splitter) const;
    int SplitterWidth(const Column& column) const;
    int Clamp(const Column& column, int width) const;
    void ConnectSplitter(CQuorUIBase* splitter);
    void OnSplitterDown(CQuorUIBase* splitter, unsigned keys, UIPoint point);
    void OnSplitterUp(CQuorUIBase* splitter, unsigned keys, UIPoint point);
    void OnSplitterMove(CQuorUIBase* splitter, unsigned keys, UIPoint point);
    // A release (or a double click) over a column's title: the column's
    // container or a control inside it.
    void ConnectTitle(CQuorUIBase* control);
    void OnTitleUp(CQuorUIBase* control, unsigned keys, UIPoint point);
    std::unique_ptr<CQuorUIBase> MakeSplitter() const;

    std::vector<Column> columns_;
    std::unique_ptr<CQuorUIBase> splitTemplate_;
    Drag drag_;
    std::wstring sortAscImage_;
    std::wstring sortDescImage_;
    int sortColumn_ = -1;
    int sortDirection_ = 0;
};

}  // namespace QuorUI
