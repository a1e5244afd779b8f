#include "ui/controls/QuorHeadCtrl.h"
#include "ui/core/Dpi.h"

#include <algorithm>
#include <utility>

#include "ui/core/AttributeTable.h"
#include "ui/core/ControlFactory.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

// A control of the button class when the skin's factory knows it, so the
// splitter gets the button's hot and down looks; a bare control otherwise.
std::unique_ptr<CQuorUIBase> MakeButtonLike(CSkinManager* manager) {
    if (manager) {
        if (auto* factory = dynamic_cast<CControlFactory*>(manager->GetObjectFactory())) {
            if (auto button = factory->Make(L"quorbutton")) return button;
        }
    }
    return std::make_unique<CQuorUIBase>();
}

// Binds a freshly made control to the header's window and skin, reads its
// element and builds the element's own children inside it. A given design
// rectangle replaces the element's before the children anchor to it.
void BuildFrom(CQuorUIBase& control, const CQuorUIBase& owner, const CXMLAttribute& element,
               const UIRect* design = nullptr) {
    // Host and manager are set first, so that reading the attributes and building the children can
    // use them.
    control.SetHost(owner.GetHost());
    control.SetManager(owner.GetManager());
    control.ParseAttributes(element);
    if (design) control.SetDesignRect(*design);
    CXMLAttribute grandchild;
    // Only asks whether there is a child at all; CreateChildControls gets the element itself and
    // goes through its children.
    if (owner.GetManager() && element.FirstChild(grandchild)) {
        owner.GetManager()->CreateChildControls(element, owner.GetHost(), &control);
    }
}

}  // namespace

CQuorHeadCtrl::CQuorHeadCtrl() {
    SetKind(KindHeadCtrl);
}

CQuorHeadCtrl::~CQuorHeadCtrl() = default;

namespace {

// A column's "item" element; its attributes read through a table of their
// own, as a control's do.
const AttributeTable<CQuorHeadCtrl::Column>& ColumnAttributes() {
    using C = CQuorHeadCtrl::Column;
    using A = Attr<C>;
    static const AttributeTable<C> table{
        A::Field<&C::width, IntValue>(L"width", L"0"),
        A::Field<&C::height, IntValue>(L"height", L"0"),
        A::Field<&C::name, TextValue>(L"name", L""),
        A::Field<&C::min, IntValue>(L"min", L"-1"),
        A::Field<&C::max, IntValue>(L"max", L"-1"),
        A::Field<&C::lock, BoolValue>(L"lock", L"false"),
        A::Field<&C::sortable, BoolValue>(L"sortable", L"false"),
        A::Field<&C::fill, BoolValue>(L"fill", L"false"),
    };
    return table;
}

}  // namespace

const AttributeTable<CQuorHeadCtrl>& CQuorHeadCtrl::Attributes() {
    using B = CQuorHeadCtrl;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::sortAscImage_, TextValue>(L"sortascimage", L""),
        A::Field<&B::sortDescImage_, TextValue>(L"sortdescimage", L""),
    };
    return table;
}

void CQuorHeadCtrl::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorHeadCtrl::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    CXMLAttribute child;
    // The elements are handled in their order, and a column takes its splitter when it is added.
    // The splitbutton element must therefore stand before Columns; a column read earlier gets a
    // bare splitter of no width.
    for (bool more = reader.FirstChild(child); more; more = child.NextSibling(child)) {
        const std::wstring tag = child.GetTagName();
        if (tag == L"splitbutton") {
            auto splitter = MakeButtonLike(GetManager());
            BuildFrom(*splitter, *this, child);
            SetSplitterTemplate(std::move(splitter));
        } else if (tag == L"Columns") {
            CXMLAttribute item;
            for (bool any = child.FirstChild(item); any; any = item.NextSibling(item)) {
                if (item.GetTagName() != L"item") continue;
                Column column;
                ColumnAttributes().Read(column, item);
                std::unique_ptr<CQuorUIBase> content;
                CXMLAttribute first;
                // Only the first child element of an item becomes its title, and what it contains
                // is built inside it. A column of width 80 without a height, in a header 24 high,
                // gives the title a design of 80 x 24.
                if (item.FirstChild(first)) {
                    content = std::make_unique<CQuorUIBase>();
                    const UIRect design{0, 0, column.width,
                                        column.height > 0 ? column.height : GetDesignRect().Height()};
                    BuildFrom(*content, *this, first, &design);
                }
                AddColumn(column, std::move(content));
            }
        }
    }
}

void CQuorHeadCtrl::SetSplitterTemplate(std::unique_ptr<CQuorUIBase> splitter) {
    splitTemplate_ = std::move(splitter);
}

// Each column gets its own clone of the template. Without a template the splitter is 0 wide, so
// the title takes the whole column and there is nothing to drag.
std::unique_ptr<CQuorUIBase> CQuorHeadCtrl::MakeSplitter() const {
    if (splitTemplate_) return splitTemplate_->Clone();
    auto bare = std::make_unique<CQuorUIBase>();
    bare->SetHost(GetHost());
    bare->SetManager(GetManager());
    bare->SetDesignRect({0, 0, 0, 0});
    return bare;
}

// Takes ownership of the content and passes it to the child list; null content becomes an empty,
// transparent title. The width is stored as given, since the limits apply only in SetColumnWidth
// and while dragging.
void CQuorHeadCtrl::AddColumn(const Column& column, std::unique_ptr<CQuorUIBase> content) {
    Column added = column;
    const int height = column.height > 0 ? column.height : GetDesignRect().Height();
    if (!content) {
        content = std::make_unique<CQuorUIBase>();
        content->SetHost(GetHost());
        content->SetManager(GetManager());
        content->SetTransparentBk(true);
    }
    // The container is as large as its column; its children anchor to that.
    const UIRect design{0, 0, column.width, height};
    if (content->GetDesignRect() != design) content->SetDesignRect(design);
    // The plain pointer is taken before the move, which leaves content empty.
    added.container = content.get();
    ConnectTitle(added.container);
    AddChild(std::move(content));
    auto splitter = MakeSplitter();
    added.splitter = splitter.get();
    ConnectSplitter(added.splitter);
    AddChild(std::move(splitter));
    columns_.push_back(added);
}

// One set of handlers serves all columns; they find the column by comparing the splitter's
// pointer.
void CQuorHeadCtrl::ConnectSplitter(CQuorUIBase* splitter) {
    splitter->sigLButtonDown.Connect(this, &CQuorHeadCtrl::OnSplitterDown);
    splitter->sigLButtonUp.Connect(this, &CQuorHeadCtrl::OnSplitterUp);
    splitter->sigMouseMove.Connect(this, &CQuorHeadCtrl::OnSplitterMove);
}

std::unique_ptr<CQuorUIBase> CQuorHeadCtrl::Clone() const {
    auto copy = std::make_unique<CQuorHeadCtrl>();
    CopyBaseTo(*copy);
    if (splitTemplate_) copy->splitTemplate_ = splitTemplate_->Clone();
    Attributes().Copy(*this, *copy);
    // The copy's children mirror ours one for one: find each column's parts
    // there by position.
    const auto& mine = Children();
    const auto& theirs = copy->Children();
    auto counterpart = [&](const CQuorUIBase* part) -> CQuorUIBase* {
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (mine[i].get() == part) return theirs[i].get();
        }
        return nullptr;
    };
    for (const Column& column : columns_) {
        // The copied column still points to this header's own parts, so both pointers must be
        // replaced before it is stored.
        Column cloned = column;
        cloned.container = counterpart(column.container);
        cloned.splitter = counterpart(column.splitter);
        // Connected to the copy and not to this header, so that a drag or a click acts on the
        // copy's columns.
        if (cloned.splitter) copy->ConnectSplitter(cloned.splitter);
        if (cloned.container) copy->ConnectTitle(cloned.container);
        copy->columns_.push_back(cloned);
    }
    // Has to follow the loop: while the copy has no columns, any index would be taken as invalid
    // and the indicator cleared.
    copy->SetSortIndicator(sortColumn_, sortDirection_);
    return copy;
}

// Connects the control and everything below it, so that a click on a label inside the title counts
// too. Controls put into the title after this call are not connected.
void CQuorHeadCtrl::ConnectTitle(CQuorUIBase* control) {
    control->sigLButtonUp.Connect(this, &CQuorHeadCtrl::OnTitleUp);
    // The second click of a quick pair comes as a double click, with no
    // release of its own to the title: a click all the same.
    control->sigLButtonDblClk.Connect(this, &CQuorHeadCtrl::OnTitleUp);
    for (const auto& child : control->Children()) ConnectTitle(child.get());
}

void CQuorHeadCtrl::OnTitleUp(CQuorUIBase* control, unsigned /*keys*/, UIPoint point) {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column& column = columns_[i];
        bool inside = false;
        // Climbs from the clicked control to its ancestors until it meets this column's container.
        for (const CQuorUIBase* c = control; c && !inside; c = c->GetParent()) inside = c == column.container;
        // Released over the title it was pressed on: a click.
        if (inside && column.sortable && column.container->GetRect().Contains(point)) {
            ColumnClicked.Emit(static_cast<int>(i), this);
        }
        // The column is found, so the search ends here even if it is not sortable or the button
        // was released outside the title.
        if (inside) return;
    }
}

// The name must match exactly, including case. Of several columns with one name the first is
// found; without a match the result is -1.
int CQuorHeadCtrl::FindColumn(std::wstring_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void CQuorHeadCtrl::SetSortIndicator(int column, int direction) {
    // Direction 0 or an index without a column clears both values. Otherwise only the sign counts:
    // 5 is stored as 1 and -3 as -1.
    sortColumn_ = GetColumn(column) && direction != 0 ? column : -1;
    sortDirection_ = sortColumn_ < 0 ? 0 : direction > 0 ? 1 : -1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // Columns other than the sorted one have their picture name cleared. As one branch is a
        // temporary, the whole expression yields a copy, which the reference keeps alive to the
        // end of this pass.
        const std::wstring& picture = static_cast<int>(i) != sortColumn_ ? std::wstring()
                                      : sortDirection_ > 0               ? sortAscImage_
                                                                         : sortDescImage_;
        // The title's image attribute "sort", wherever in the column it is.
        std::vector<CQuorUIBase*> pending{columns_[i].container};
        while (!pending.empty()) {
            CQuorUIBase* c = pending.back();
            pending.pop_back();
            // A container can be null if Clone found no counterpart for it.
            if (!c) continue;
            for (std::size_t n = 0; n < c->DrawAttributeCount(); ++n) {
                DrawAttribute* a = c->DrawAttributeAt(n);
                if (a->kind != DrawKind::Image || a->name != L"sort") continue;
                static_cast<ImageAttribute*>(a)->picfile = picture;
                c->Invalidate();
            }
            for (const auto& child : c->Children()) pending.push_back(child.get());
        }
    }
}

// The pointer leads into columns_, so adding a column can make it invalid.
const CQuorHeadCtrl::Column* CQuorHeadCtrl::GetColumn(int index) const {
    if (index < 0 || index >= GetColumnCount()) return nullptr;
    return &columns_[static_cast<std::size_t>(index)];
}

int CQuorHeadCtrl::GetColumnWidth(int index) const {
    const Column* column = GetColumn(index);
    if (column == nullptr) return 0;
    if (!column->fill) return column->width;
    int others = 0;
    for (const Column& c : columns_) {
        if (&c != column) others += c.width;
    }
    return std::max(column->width, GetRect().Width() - others);
}

int CQuorHeadCtrl::GetTotalWidth() const {
    int total = 0;
    for (int i = 0; i < GetColumnCount(); ++i) total += GetColumnWidth(i);
    return total;
}

int CQuorHeadCtrl::SplitterWidth(const Column& column) const {
    return column.splitter ? column.splitter->GetDesignRect().Width() : 0;
}

// The order decides which limit wins: max over min, and the splitter's width over both. With min
// 40, max 200 and a splitter of 6, 250 becomes 200 and 10 becomes 40; a max of 4 would still give
// 6.
int CQuorHeadCtrl::Clamp(const Column& column, int width) const {
    if (column.min >= 0) width = std::max(width, column.min);
    if (column.max >= 0) width = std::min(width, column.max);
    // The splitter must stay reachable.
    return std::max(width, SplitterWidth(column));
}

// False means only that there is no such column; a width changed by the limits still returns true.
// ColumnResized is not emitted here, only while dragging.
bool CQuorHeadCtrl::SetColumnWidth(int index, int width) {
    if (!GetColumn(index)) return false;
    Column& column = columns_[static_cast<std::size_t>(index)];
    column.width = Clamp(column, width);
    LayoutChildren();
    Invalidate();
    return true;
}

void CQuorHeadCtrl::LayoutChildren(unsigned /*type*/, unsigned cx, unsigned cy) {
    const UIRect& r = GetRect();
    int x = r.left;
    for (int i = 0; i < GetColumnCount(); ++i) {
        const Column& column = columns_[static_cast<std::size_t>(i)];
        const int width = GetColumnWidth(i);
        const int split = SplitterWidth(column);
        const int height = column.height > 0 ? column.height : r.Height();
        if (column.container) column.container->SetRect({x, r.top, x + width - split, r.top + height});
        if (column.splitter) column.splitter->SetRect({x + width - split, r.top, x + width, r.bottom});
        x += width;
    }
    sigLayout.Emit(this, cx, cy);
}

int CQuorHeadCtrl::ColumnOfSplitter(const CQuorUIBase* splitter) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].splitter == splitter) return static_cast<int>(i);
    }
    return -1;
}

void CQuorHeadCtrl::OnSplitterDown(CQuorUIBase* splitter, unsigned /*keys*/, UIPoint point) {
    const int index = ColumnOfSplitter(splitter);
    // A locked column returns before a drag is recorded.
    if (index < 0 || columns_[static_cast<std::size_t>(index)].lock) return;
    // Keeps the pointer's position and the width at the press, from which each later move is
    // measured.
    drag_ = {index, point.x, columns_[static_cast<std::size_t>(index)].width};
}

void CQuorHeadCtrl::OnSplitterUp(CQuorUIBase* /*splitter*/, unsigned /*keys*/, UIPoint /*point*/) {
    drag_ = Drag{};
}

void CQuorHeadCtrl::OnSplitterMove(CQuorUIBase* splitter, unsigned /*keys*/, UIPoint point) {
    const int index = ColumnOfSplitter(splitter);
    if (index < 0 || index != drag_.column) return;
    Column& column = columns_[static_cast<std::size_t>(index)];
    // Measured from the start of the drag, not from the last move, so limits do not make the edge
    // drift from the pointer. Starting at width 100 and x 300, a pointer at 340 gives 140; with a
    // max of 120 the width stays at 120 until the pointer is back below 320.
    column.width = Clamp(column, drag_.startWidth + (point.x - drag_.startX));
    LayoutChildren();
    Invalidate();
    // Emitted on each move of the drag, even if the limits left the width as it was, and after the
    // layout, so that listeners find the new positions.
    ColumnResized.Emit(index, this);
}

void CQuorHeadCtrl::OnDpiChanged(int from, int to) {
    for (Column& c : columns_) {
        c.width = RescaleDpi(c.width, from, to);
        c.height = RescaleDpi(c.height, from, to);
        if (c.min > 0) c.min = RescaleDpi(c.min, from, to);
        if (c.max > 0) c.max = RescaleDpi(c.max, from, to);
    }
    if (splitTemplate_) splitTemplate_->SetDpi(to);
}

}  // namespace QuorUI
