/*
 * Builds rows by cloning item templates into child controls of the list, then stacks, scrolls,
 * sorts and hit-tests them. The list owns the clones as children, while each Row record only
 * points at them, so removing a row has to take out both. Mutators change the records first and
 * set layoutWanted_; RequestLayout then runs LayoutChildren, which settles the scrollbar and
 * offset_ before PlaceRows turns heights into rectangles. Scrolling takes a shorter path, from
 * OnScroll through ScrollTo straight to PlaceRows. Mouse input from row controls returns through
 * shared relay links, whose running count decides when removed controls may be destroyed.
 */
#include "ui/controls/QuorListView.h"
#include "ui/core/Dpi.h"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "ui/controls/QuorHeadCtrl.h"
#include "ui/core/AttributeTable.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

// Frees the off-screen surfaces of a control and its descendants; the next
// paint makes them again. Nothing to free in the native build.
void ReleaseSurfaces(CQuorUIBase& control);

namespace {

// The distance of one line step before OnScroll scales it to the list's DPI.
constexpr int kLineStep = 10;

// Anything else is a full row.
constexpr NamedValueEntry<RowSelectMode> kRowSelectModes[] = {
    {L"fullrow", RowSelectMode::FullRow},
    {L"fullview", RowSelectMode::FullView},
    {L"grid", RowSelectMode::Grid},
};
using RowSelectValue = NamedValue<kRowSelectModes>;

// A part control read from `element`, its own children built inside it.
std::unique_ptr<CQuorUIBase> BuildPart(const CQuorUIBase& owner, const CXMLAttribute& element, int kind) {
    // Host and manager are set before the attributes are parsed, so parsing already finds them.
    // Without a manager the part is still returned, but with none of its child elements built.
    auto part = std::make_unique<CQuorItemPart>(kind);
    part->SetHost(owner.GetHost());
    part->SetManager(owner.GetManager());
    part->ParseAttributes(element);
    CXMLAttribute grandchild;
    if (owner.GetManager() && element.FirstChild(grandchild)) {
        owner.GetManager()->CreateChildControls(element, owner.GetHost(), part.get());
    }
    return part;
}

}  // namespace

// Both links share one running counter, so a notification counted through either of them holds
// back FreeRetired, which reads only rowRelay_'s. Dropping that sharing would let a control be
// freed while its own handler runs under the guard.
CQuorListView::CQuorListView()
    : rowRelay_(std::make_shared<MouseRelayLink>()), rowGuard_(std::make_shared<MouseRelayLink>()) {
    SetKind(KindListView);
    rowRelay_->target = this;
    rowGuard_->target = this;
    rowGuard_->routes = false;
    rowGuard_->running = rowRelay_->running;
}

// The links are shared with the row controls and can outlive the list, so their targets are
// cleared here to keep a late notification from reaching a destroyed object.
CQuorListView::~CQuorListView() {
    rowRelay_->target = nullptr;
    rowGuard_->target = nullptr;
}

// One table serves parsing, saving and cloning, so an attribute added here takes part in all
// three.
const AttributeTable<CQuorListView>& CQuorListView::Attributes() {
    using B = CQuorListView;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::rowHeight_, IntValue>(L"rowheight", L"0"),
        A::Field<&B::multiple_, BoolValue>(L"multiple", L"false"),
        A::Field<&B::rowSelect_, RowSelectValue>(L"rowselect", L""),
        A::Field<&B::vscrollId_, IntValue>(L"vscrollbarid", L"0"),
    };
    return table;
}

// The table is read first because the scrollbar step below needs vscrollId_. ItemTemplate elements
// add up, one cell per template in document order, whereas a repeated style element replaces the
// one before it.
void CQuorListView::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);

    CXMLAttribute child;
    for (bool more = reader.FirstChild(child); more; more = child.NextSibling(child)) {
        const std::wstring tag = child.GetTagName();
        if (tag == L"ItemTemplates") {
            CXMLAttribute item;
            for (bool any = child.FirstChild(item); any; any = item.NextSibling(item)) {
                if (item.GetTagName() == L"ItemTemplate") AddItemTemplate(BuildPart(*this, item, KindItemPart));
            }
        } else if (tag == L"SelectedItemStyle") {
            SetSelectedStyle(BuildPart(*this, child, KindItemPart));
        } else if (tag == L"ForedItemStyle") {
            SetHoverStyle(BuildPart(*this, child, KindItemPartEx));
        } else if (tag == L"CurrentItemStyle") {
            SetCurrentStyle(BuildPart(*this, child, KindItemPartEx));
        }
    }
    // The header element is built by the control factory after this, as a
    // child; GetHeader finds it.
    if (vscrollId_ != 0 && GetManager()) {
        // An id of 0, no manager or a template that cannot be cloned leaves the list without a
        // scrollbar, and offset_ then stays 0.
        if (auto scrollbar = CQuorScrollbar::CloneTemplate(*GetManager(), vscrollId_)) {
            AttachVScrollbar(std::move(scrollbar));
        }
    }
}

void CQuorListView::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

// Templates and the selected style are cloned by hand because they are not children. The header
// needs no step here: the copy starts with a null header_ and looks it up among its own children
// when first asked.
std::unique_ptr<CQuorUIBase> CQuorListView::Clone() const {
    auto copy = std::make_unique<CQuorListView>();
    CopyBaseTo(*copy);
    for (const auto& t : itemTemplates_) copy->itemTemplates_.push_back(t->Clone());
    if (selectedStyle_) copy->selectedStyle_ = selectedStyle_->Clone();
    Attributes().Copy(*this, *copy);
    copy->comparator_ = comparator_;

    // The copy's children mirror ours one for one. It keeps the parts and
    // starts without rows.
    const auto& mine = Children();
    // The pointers are gathered before anything is removed: RemoveChild below shortens the copy's
    // child list, and an index into the live list would no longer match ours.
    std::vector<CQuorUIBase*> theirs;
    for (const auto& c : copy->Children()) theirs.push_back(c.get());
    std::vector<CQuorUIBase*> rowParts;
    for (const Row& row : rows_) {
        rowParts.insert(rowParts.end(), row.controls.begin(), row.controls.end());
        if (row.overlay) rowParts.push_back(row.overlay);
    }
    // Sorted for the binary search below, so a list with thousands of cells is not scanned once
    // for every child.
    std::sort(rowParts.begin(), rowParts.end());
    for (std::size_t i = 0; i < mine.size(); ++i) {
        const CQuorUIBase* part = mine[i].get();
        if (part == hover_ || part == currentStyle_) {
            CQuorUIBase*& style = part == hover_ ? copy->hover_ : copy->currentStyle_;
            style = theirs[i];
            style->SetVisible(false);  // no hot or current row without rows
            // The copied style has to report to the copy's relay, not to this list's.
            copy->ConnectRowControl(style);
        } else if (part == vscroll_) {
            copy->vscroll_ = static_cast<CQuorScrollbar*>(theirs[i]);
            copy->vscroll_->sigScroll.Connect(copy.get(), &CQuorListView::OnScroll);
        } else if (std::binary_search(rowParts.begin(), rowParts.end(), part)) {
            // The returned ownership is dropped at once, which destroys the cloned cell or
            // overlay.
            copy->RemoveChild(theirs[i]);
        }
    }
    return copy;
}

// Null is ignored. A template affects only rows inserted later; existing rows keep the cells they
// were made with.
void CQuorListView::AddItemTemplate(std::unique_ptr<CQuorUIBase> itemTemplate) {
    if (itemTemplate) itemTemplates_.push_back(std::move(itemTemplate));
}

// Kept outside the child list as a pattern for overlays, so it is never painted itself. Null takes
// the style away.
void CQuorListView::SetSelectedStyle(std::unique_ptr<CQuorUIBase> style) {
    selectedStyle_ = std::move(style);
}

// `slot` is the member itself, so the raw pointer is stored before ownership moves into the child
// list. A null style just removes the old one and leaves the slot empty.
void CQuorListView::AdoptRowStyle(CQuorUIBase*& slot, std::unique_ptr<CQuorUIBase> style) {
    if (slot) RemoveChild(slot);
    slot = style.get();
    if (!slot) return;
    slot->SetVisible(false);
    ConnectRowControl(slot);
    AddChild(std::move(style));
}

void CQuorListView::SetHoverStyle(std::unique_ptr<CQuorUIBase> style) {
    AdoptRowStyle(hover_, std::move(style));
}

void CQuorListView::SetCurrentStyle(std::unique_ptr<CQuorUIBase> style) {
    AdoptRowStyle(currentStyle_, std::move(style));
}

// Replaces any earlier scrollbar and starts again from the top; null only detaches. The new bar
// stays hidden until LayoutChildren finds the content taller than the list.
void CQuorListView::AttachVScrollbar(std::unique_ptr<CQuorScrollbar> scrollbar) {
    if (vscroll_) RemoveChild(vscroll_);
    vscroll_ = scrollbar.get();
    offset_ = 0;
    if (!vscroll_) return;
    vscroll_->SetVisible(false);
    vscroll_->sigScroll.Connect(this, &CQuorListView::OnScroll);
    AddChild(std::move(scrollbar));
    RequestLayout();
}

CQuorHeadCtrl* CQuorListView::GetHeader() {
    // The tree is complete once rows arrive: a list without a header stops
    // looking then.
    if (!header_ && !headerSettled_) {
        // Set before the search, so the first call made with rows present still looks through the
        // children once. Without rows the flag stays false and later calls search again, which
        // lets a header added after parsing be found.
        headerSettled_ = !rows_.empty();
        for (const auto& child : Children()) {
            if (child->GetKind() == KindHeadCtrl) {
                header_ = static_cast<CQuorHeadCtrl*>(child.get());
                // Connected once, since header_ is remembered and this search does not run again
                // after a hit.
                header_->ColumnResized.Connect(this, &CQuorListView::OnColumnResized);
                break;
            }
        }
    }
    return header_;
}

// --- rows ---

void CQuorListView::Retire(CQuorUIBase* control) {
    // A control that is not a child yields no ownership, and then nothing is stored.
    if (auto owned = RemoveChild(control)) retired_.push_back(std::move(owned));
}

// Does nothing while a row notification runs. Otherwise the controls move to a local vector and
// retired_ is tidied before any of them is destroyed, so a destructor that leads back here finds a
// consistent list.
void CQuorListView::FreeRetired(const CQuorUIBase* keep) {
    if (*rowRelay_->running > 0 || retired_.empty()) return;
    std::vector<std::unique_ptr<CQuorUIBase>> gone;
    for (auto& control : retired_) {
        if (control.get() != keep) gone.push_back(std::move(control));
    }
    std::erase(retired_, nullptr);
    gone.clear();
}

// The control that has just notified may still be on the call stack, so it is spared. It stays in
// retired_ until a later FreeRetired, such as the one at the start of InsertItem.
void CQuorListView::OnRelayIdle(CQuorUIBase* notifying) {
    FreeRetired(notifying);
}

// ConnectRowControl walks this table twice, to see whether a control already has receivers and to
// connect the handlers directly. The wheel is treated apart because its handler also takes a
// delta.
const CQuorListView::RowMouseRoute CQuorListView::kRowMouseRoutes[7] = {
    {MsgMouseMove, &CQuorUIBase::sigMouseMove, &CQuorListView::OnRowMouseMove},
    {MsgMouseLeave, &CQuorUIBase::sigMouseLeave, &CQuorListView::OnRowMouseLeave},
    {MsgLButtonDown, &CQuorUIBase::sigLButtonDown, &CQuorListView::OnRowLButtonDown},
    {MsgLButtonUp, &CQuorUIBase::sigLButtonUp, &CQuorListView::OnRowLButtonUp},
    {MsgLButtonDblClk, &CQuorUIBase::sigLButtonDblClk, &CQuorListView::OnRowLButtonDblClk},
    {MsgRButtonDown, &CQuorUIBase::sigRButtonDown, &CQuorListView::OnRowRButtonDown},
    {MsgRButtonUp, &CQuorUIBase::sigRButtonUp, &CQuorListView::OnRowRButtonUp},
};

void CQuorListView::ConnectRowControl(CQuorUIBase* control) {
    // The relay calls the list ahead of the signals' receivers, which is
    // where its connections would be when the signals have none yet (a row
    // is a fresh clone, unless a control wires its own parts when cloned).
    const bool fresh =
        control->sigMouseWheel.ConnectionCount() == 0 &&
        std::all_of(std::begin(kRowMouseRoutes), std::end(kRowMouseRoutes),
                    [control](const RowMouseRoute& route) { return (control->*route.signal).ConnectionCount() == 0; });
    if (fresh) {
        control->SetMouseRelay(rowRelay_);
    } else {
        // The guard only counts, so the list does not hear an event twice: once by relay and once
        // through the direct connections made next. Those connections come after the receivers the
        // control already had.
        control->SetMouseRelay(rowGuard_);
        for (const RowMouseRoute& route : kRowMouseRoutes) (control->*route.signal).Connect(this, route.handler);
        control->sigMouseWheel.Connect(this, &CQuorListView::OnRowWheel);
    }
    // Each descendant is judged on its own, so one cell may mix relayed and directly connected
    // controls.
    for (const auto& child : control->Children()) ConnectRowControl(child.get());
}

// Only a negative height takes rowHeight_; 0 is kept and gives a row that takes no room. The
// record joins rows_ before RowCreated is emitted, so a handler can already reach the row through
// GetItem.
int CQuorListView::InsertItem(void* data, const std::wstring& key, std::uint32_t value, int height) {
    FreeRetired();
    Row row;
    row.height = height < 0 ? rowHeight_ : height;
    row.value = value;
    row.data = data;
    for (const auto& itemTemplate : itemTemplates_) {
        std::unique_ptr<CQuorUIBase> clone = itemTemplate->Clone();
        clone->SetHost(GetHost());
        ConnectRowControl(clone.get());
        // The raw pointer is noted before AddChild takes ownership; the record never owns its
        // cells.
        row.controls.push_back(clone.get());
        AddChild(std::move(clone));
    }
    // Rows never cover the header or the scrollbar; a batch puts them back
    // on top once, at its end.
    if (!batch_) KeepPartsOnTop();
    // The key doubles as the first cell's name: a given key renames that cell, an empty one is
    // filled from its name. Without templates there is no cell to name, and the row's key stays
    // empty even when one was passed.
    if (!row.controls.empty()) {
        if (key.empty()) {
            row.key = row.controls.front()->GetName();
        } else {
            row.controls.front()->SetName(key);
            row.key = key;
        }
    }
    rows_.push_back(std::move(row));
    // Taken before RowCreated and sorting, either of which can change how many rows there are or
    // where this one stands.
    const int index = GetRowCount() - 1;
    layoutWanted_ = true;  // the new row has no place until the next layout

    // A copy: a handler may insert rows and move the records.
    std::vector<CQuorUIBase*> controls = rows_.back().controls;
    // The 32-bit value is widened to pointer size before the cast, so a receiver gets it back by
    // casting the other way.
    RowCreated.Emit(data, reinterpret_cast<void*>(static_cast<std::uintptr_t>(value)), controls);
    if (!batch_) {
        if (comparator_) {
            // SortItems ends in RequestLayout, so either branch lays out exactly once.
            SortItems();
        } else {
            RequestLayout();
        }
    }
    return index;
}

// Hot, range and current are all reset before CurrentChanged goes out, so its handler sees an
// empty list and no index that points past the end.
void CQuorListView::RemoveAllItems() {
    for (Row& row : rows_) {
        for (CQuorUIBase* control : row.controls) Retire(control);
        if (row.overlay) Retire(row.overlay);
    }
    rows_.clear();
    hot_ = -1;
    rangeEnd_ = -1;
    if (hover_ && hover_->IsVisible()) hover_->SetVisible(false);
    const int previous = current_;
    current_ = -1;
    ShowCurrentStyle();
    if (previous != -1) CurrentChanged.Emit(-1, previous);
    RequestLayout();
    // Outside a row notification this frees the cells at once; inside one they wait for
    // OnRelayIdle.
    FreeRetired();
}

// Works in a fixed order: the hover is hidden while its index still holds, the indexes are
// shifted, the controls are retired, and only then is the record erased, because the record is
// what lists the controls.
void CQuorListView::RemoveItem(int index) {
    if (index < 0 || index >= GetRowCount()) return;
    FreeRetired();
    // Indexes past the row move up by one; the row itself stops being any.
    const auto follow = [index](int& at) { at = at == index ? -1 : at > index ? at - 1 : at; };
    if (hot_ == index) ShowHover(-1);
    follow(hot_);
    follow(rangeEnd_);
    const int previous = current_;
    follow(current_);
    {
        Row& row = rows_[static_cast<std::size_t>(index)];
        for (CQuorUIBase* control : row.controls) Retire(control);
        if (row.overlay) Retire(row.overlay);
    }
    rows_.erase(rows_.begin() + index);
    // CurrentChanged is sent only when the current row itself went. A current row further down
    // keeps its identity and takes its new index without a signal.
    if (previous == index) {
        ShowCurrentStyle();
        CurrentChanged.Emit(-1, previous);
    }
    layoutWanted_ = true;
    if (!batch_) RequestLayout();
    FreeRetired();
}

// Asking for the state the row already has returns early and costs no layout. Showing a row again
// does not restore the selection or current mark it gave up when hidden.
void CQuorListView::SetItemHidden(int index, bool hidden) {
    if (index < 0 || index >= GetRowCount()) return;
    Row& row = rows_[static_cast<std::size_t>(index)];
    if (row.hidden == hidden) return;
    if (hidden) {
        if (row.selected) SetRowSelected(index, false);
        if (current_ == index) SetCurrent(-1);
        if (hot_ == index) {
            ShowHover(-1);
            hot_ = -1;
        }
        if (rangeEnd_ == index) rangeEnd_ = -1;
    }
    row.hidden = hidden;
    for (CQuorUIBase* control : row.controls) control->SetVisible(!hidden);
    layoutWanted_ = true;
    if (!batch_) RequestLayout();
}

const CQuorListView::Row* CQuorListView::GetItem(int index) const {
    if (index < 0 || index >= GetRowCount()) return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

// Hidden rows count as 0, just as PlaceRows gives them no height; the two must agree or the scroll
// range would not match the stacked rows. Heights 20, 30 (hidden) and 20 give 40.
int CQuorListView::GetTotalRowHeight() const {
    int total = 0;
    for (const Row& row : rows_) total += row.hidden ? 0 : row.height;
    return total;
}

int CQuorListView::GetSelectedCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return r.selected; }));
}

std::vector<int> CQuorListView::GetSelectedRows() const {
    std::vector<int> selected;
    for (int i = 0; i < GetRowCount(); ++i) {
        if (rows_[static_cast<std::size_t>(i)].selected) selected.push_back(i);
    }
    return selected;
}

int CQuorListView::GetShownCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const Row& r) { return !r.hidden; }));
}

// Points over the header or scrollbar give -1 even where a scrolled row lies beneath them, because
// the viewport is tested first.
int CQuorListView::RowAt(UIPoint point) const {
    if (!RowsViewport().Contains(point)) return -1;
    if (layoutWanted_) {
        // Rows inserted in a batch have no place yet.
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i].rect.Contains(point)) return static_cast<int>(i);
        }
        return -1;
    }
    // Laid-out rows are stacked top to bottom.
    auto it = std::partition_point(rows_.begin(), rows_.end(), [&](const Row& r) { return r.rect.bottom <= point.y; });
    if (it == rows_.end() || !it->rect.Contains(point)) return -1;
    return static_cast<int>(it - rows_.begin());
}

void CQuorListView::SortItems() {
    if (comparator_ && rows_.size() > 1) {
        // Indexes are sorted instead of the rows, so the comparator reads whole records and each
        // row's old place stays known. With order {2, 0, 1} and current_ 2, the row lands at index
        // 0 and current_ becomes 0. No CurrentChanged is sent, as the row is the same.
        std::vector<std::size_t> order(rows_.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return comparator_(rows_[a], rows_[b]); });
        std::vector<Row> sorted;
        sorted.reserve(rows_.size());
        int current = -1;
        int rangeEnd = -1;
        for (std::size_t i = 0; i < order.size(); ++i) {
            // The current row stays the same row, at its new index; so does
            // the end of a range.
            if (static_cast<int>(order[i]) == current_) current = static_cast<int>(i);
            if (static_cast<int>(order[i]) == rangeEnd_) rangeEnd = static_cast<int>(i);
            sorted.push_back(std::move(rows_[order[i]]));
        }
        rows_ = std::move(sorted);
        current_ = current;
        rangeEnd_ = rangeEnd;
        // The row under the mouse may now be a different one, so the hot row is dropped until the
        // next mouse message.
        hot_ = -1;
        if (hover_ && hover_->IsVisible()) hover_->SetVisible(false);
    }
    // Runs without a comparator too; SetBatch counts on it to place the rows a batch added.
    RequestLayout();
}

// Batches do not nest: a second SetBatch(true) has no effect, and the first SetBatch(false) ends
// the batch. Ending it does once what InsertItem put off for every row.
void CQuorListView::SetBatch(bool batch) {
    if (batch_ == batch) return;
    batch_ = batch;
    if (batch_) return;
    KeepPartsOnTop();
    SortItems();
}

// GetHeader is used instead of header_ so that a header not yet looked up is found and raised as
// well.
void CQuorListView::KeepPartsOnTop() {
    if (CQuorHeadCtrl* header = GetHeader()) header->BringToFront();
    if (vscroll_) vscroll_->BringToFront();
}

// --- layout and scrolling ---

UIRect CQuorListView::RowsViewport() const {
    // The clamps keep the rectangle from turning inside out when the list is smaller than its
    // parts. A list of 200 by 300 with a 24 high header and a 16 wide bar leaves 184 by 276.
    UIRect r = GetRect();
    if (header_ && header_->IsVisible()) r.top = std::min(r.bottom, r.top + header_->GetDesignRect().Height());
    if (vscroll_ && vscroll_->IsVisible()) r.right = std::max(r.left, r.right - vscroll_->GetDesignRect().Width());
    return r;
}

UIRect CQuorListView::ChildClip(const CQuorUIBase& child) const {
    // The header and scrollbar lie outside the rows' viewport and would be cut away by it, so they
    // get the whole list.
    if (&child == header_ || &child == vscroll_) return GetRect();
    return RowsViewport();
}

// The flag makes LayoutChildren do its full pass even though the list's rectangle has not changed.
void CQuorListView::RequestLayout() {
    layoutWanted_ = true;
    LayoutChildren();
    Invalidate();
}

// With the same rectangle and no pending request, only the header and scrollbar are set again and
// the rows are left alone, which keeps repeated calls cheap on long lists.
void CQuorListView::LayoutChildren(unsigned /*type*/, unsigned cx, unsigned cy) {
    const UIRect& r = GetRect();
    CQuorHeadCtrl* header = GetHeader();
    const int headerHeight = header && header->IsVisible() ? header->GetDesignRect().Height() : 0;
    const bool full = layoutWanted_ || r != lastLayout_;

    if (full && vscroll_) {
        // The header counts as content because the page is the full list height. Rows of 500, a
        // header of 24 and a height of 300 give a range of 0 to 224; at 224 the last row ends at
        // 24 - 224 + 500 = 300, the list's bottom edge.
        const int content = GetTotalRowHeight() + headerHeight;
        if (content > r.Height()) {
            vscroll_->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, content - r.Height(),
                                    r.Height(), vscroll_->GetPos());
            if (!vscroll_->IsVisible()) vscroll_->SetVisible(true);
            // Read back from the bar, so the rows follow the position it settled on for the new
            // range.
            offset_ = vscroll_->GetPos();
        } else {
            vscroll_->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 0, r.Height(), 0);
            if (vscroll_->IsVisible()) vscroll_->SetVisible(false);
            offset_ = 0;
        }
    }
    // Has to come after the block above, which decides whether the bar shows and so how much width
    // the header loses.
    const int barWidth = vscroll_ && vscroll_->IsVisible() ? vscroll_->GetDesignRect().Width() : 0;
    if (vscroll_) vscroll_->SetRect({r.right - vscroll_->GetDesignRect().Width(), r.top, r.right, r.bottom});
    if (header) header->SetRect({r.left, r.top, r.right - barWidth, r.top + headerHeight});

    if (full) {
        lastLayout_ = r;
        // Cleared before PlaceRows, so a request raised during placing is not wiped out.
        layoutWanted_ = false;
        PlaceRows();
    }
    sigLayout.Emit(this, cx, cy);
}

// Reads offset_ but never changes it, so callers settle the scroll position first. Rows may end up
// narrower than the viewport when the header's columns sum to less.
void CQuorListView::PlaceRows() {
    const UIRect& r = GetRect();
    const UIRect view = RowsViewport();
    CQuorHeadCtrl* header = header_ && header_->IsVisible() ? header_ : nullptr;
    int usable = view.Width();
    if (header) usable = std::min(usable, header->GetTotalWidth());
    const int designWidth = GetDesignRect().Width();

    int y = view.top - offset_;
    for (Row& row : rows_) {
        if (row.hidden) {
            // No room, and its controls are hidden: nothing to place.
            row.rect = {r.left, y, r.left + usable, y};
            if (row.overlay) ReleaseSurfaces(*row.overlay);
            for (CQuorUIBase* control : row.controls) ReleaseSurfaces(*control);
            continue;
        }
        row.rect = {r.left, y, r.left + usable, y + row.height};
        // Judges the new place only. The test for the cheap move below also checks the old place,
        // against the viewport of the last placing, since a header or scrollbar may have come or
        // gone in between.
        const bool unseen = Intersect(row.rect, view).IsEmpty();
        int x = r.left;
        for (std::size_t i = 0; i < row.controls.size(); ++i) {
            CQuorUIBase* control = row.controls[i];
            const int own = control->GetDesignRect().Width();
            int width = own;
            if (header) {
                // Cell i takes the width of column i; cells beyond the last column keep their
                // design width.
                if (static_cast<int>(i) < header->GetColumnCount()) width = header->GetColumnWidth(static_cast<int>(i));
            } else if (designWidth > 0) {
                // Without a header, cells scale with the list: a cell designed 100 wide in a list
                // designed 200 wide becomes 142 when 284 is usable. The division truncates.
                width = own * usable / designWidth;
            }
            const UIRect place{x, row.rect.top, x + width, row.rect.bottom};
            const UIRect& now = control->GetRect();
            // A cell that showed nowhere and shows nowhere now (most of a long
            // list) only moves: laying it out again would change nothing but
            // cost it its layout and its tooltip's upkeep.
            if (unseen && now.Width() == place.Width() && now.Height() == place.Height() &&
                Intersect(now, lastViewport_).IsEmpty()) {
                control->MoveBy(place.left - now.left, place.top - now.top);
            } else {
                control->SetRect(place);
            }
            x += width;
        }
        if (row.overlay) PlaceOverlay(row, *row.overlay);
        // Every painted control keeps a surface: a long list scrolled
        // through would hold one per cell. Rows out of view give theirs back.
        if (Intersect(row.rect, view).IsEmpty()) {
            for (CQuorUIBase* control : row.controls) ReleaseSurfaces(*control);
            if (row.overlay) ReleaseSurfaces(*row.overlay);
        }
        y += row.height;
    }
    // Hover and current styles are not part of a row record, so they are moved separately or they
    // would stay behind when the rows scroll.
    if (hover_ && hover_->IsVisible() && hot_ >= 0 && hot_ < GetRowCount()) {
        PlaceOverlay(rows_[static_cast<std::size_t>(hot_)], *hover_);
    }
    if (currentStyle_ && currentStyle_->IsVisible() && current_ >= 0 && current_ < GetRowCount()) {
        PlaceOverlay(rows_[static_cast<std::size_t>(current_)], *currentStyle_);
    }
    // Stored last because the loop still needs the previous viewport.
    lastViewport_ = view;
}

void CQuorListView::PlaceOverlay(const Row& row, CQuorUIBase& overlay) const {
    UIRect rect = row.rect;
    // The overlay may reach under the scrollbar here; ChildClip cuts what is painted down to the
    // viewport.
    if (rowSelect_ == RowSelectMode::FullView) rect.right = rect.left + GetRect().Width();
    overlay.SetRect(rect);
}

void CQuorListView::InvalidateRow(int index) {
    if (index < 0 || index >= GetRowCount() || !GetHost()) return;
    const Row& row = rows_[static_cast<std::size_t>(index)];
    UIRect area = row.rect;
    // Widened the same way as in PlaceOverlay. The two must stay in step, or part of a highlight
    // wider than its row would not be repainted.
    if (rowSelect_ == RowSelectMode::FullView) area.right = area.left + GetRect().Width();
    area = Intersect(area, RowsViewport());
    if (!area.IsEmpty()) HostBridge().InvalidateHost(GetHost(), area, false, false);
}

// Does nothing without a visible bar, since everything fits then. The bar takes the position first
// and the result is compared, so a command that leaves it where it was causes no placing or
// repaint.
void CQuorListView::ScrollTo(int position) {
    if (!vscroll_ || !vscroll_->IsVisible()) return;
    vscroll_->SetPos(position);
    const int offset = vscroll_->GetPos();
    if (offset == offset_) return;
    offset_ = offset;
    PlaceRows();
    // Only the rows moved: the header and whatever lies around the list stay.
    const UIRect view = RowsViewport();
    if (GetHost() && !view.IsEmpty()) HostBridge().InvalidateHost(GetHost(), view, false, false);
    vscroll_->Invalidate();
}

// Steps are counted from the bar's own position, and only thumb tracking uses `value`. Unknown
// codes leave the list where it is.
void CQuorListView::OnScroll(int code, int value, CQuorScrollbar* /*scrollbar*/) {
    if (!vscroll_) return;
    const ScrollInfo info = vscroll_->GetScrollInfo();
    switch (code) {
        case ScrollLineUp:
            ScrollTo(info.position - ScaleToDpi(kLineStep, GetDpi()));
            break;
        case ScrollLineDown:
            ScrollTo(info.position + ScaleToDpi(kLineStep, GetDpi()));
            break;
        case ScrollPageUp:
            ScrollTo(info.position - info.page);
            break;
        case ScrollPageDown:
            ScrollTo(info.position + info.page);
            break;
        case ScrollThumbTrack:
            ScrollTo(value);
            break;
        case ScrollToStart:
            ScrollTo(info.minimum);
            break;
        case ScrollToEnd:
            ScrollTo(info.maximum);
            break;
        default:
            break;
    }
}

// Templates, the selected style and retired controls are not children, so the list passes the new
// DPI to them itself; rows cloned later then start at the right scale.
void CQuorListView::OnDpiChanged(int from, int to) {
    rowHeight_ = RescaleDpi(rowHeight_, from, to);
    for (Row& row : rows_) row.height = RescaleDpi(row.height, from, to);
    offset_ = RescaleDpi(offset_, from, to);
    for (auto& t : itemTemplates_) t->SetDpi(to);
    if (selectedStyle_) selectedStyle_->SetDpi(to);
    for (auto& r : retired_) r->SetDpi(to);
    // Only marks the rows as out of place. The next LayoutChildren does the full pass even if the
    // list's rectangle stays the same.
    layoutWanted_ = true;
}

}  // namespace QuorUI
