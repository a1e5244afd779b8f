/*
 * Lays out a group of children, derives the scroll ranges from the area they cover, and shifts
 * them by the bars' positions. Wheel notches and the bars' own commands both arrive through
 * sigScroll in OnScroll, which moves the bar and runs LayoutChildren again, so the scroll offset
 * is kept in the bars and nowhere else. The bars are cloned from a template while attributes are
 * read or, in a copied panel, looked up among the copied children. hbar_ and vbar_ only point into
 * the child list, so a bar must stay a child while the panel uses it.
 */
#include "ui/controls/QuorPanel.h"

#include "ui/core/AttributeTable.h"
#include "ui/core/WindowLayout.h"

#include <algorithm>
#include <vector>

namespace QuorUI {

namespace {

// The wheel setting's "one screen per notch" value.
constexpr unsigned kWheelPageScroll = 0xFFFFFFFFu;

}  // namespace

CQuorPanel::CQuorPanel() {
    SetKind(KindPanel);
}

CQuorPanel::~CQuorPanel() = default;

// One table, built on the first call and shared by all panels. Reading, writing and copying go by
// the same rows, so a new row reaches all three; a field without a row, such as leftFlow_, must be
// copied by hand.
const AttributeTable<CQuorPanel>& CQuorPanel::Attributes() {
    using B = CQuorPanel;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::childAlign_, TextValue>(L"childalign", L""),
        A::Field<&B::hbarId_, IntValue>(L"hscrollbarid", L"0"),
        A::Field<&B::vbarId_, IntValue>(L"vscrollbarid", L"0"),
    };
    return table;
}

void CQuorPanel::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    // Only the exact upper-case text turns the flow on. This and the bars below depend on fields
    // that the table has just read.
    leftFlow_ = childAlign_ == L"LEFT";
    AttachScrollbar(hbarId_, hbar_);
    AttachScrollbar(vbarId_, vbar_);
}

void CQuorPanel::AttachScrollbar(int id, CQuorScrollbar*& slot) {
    // An id of 0, the default, means no bar. A filled slot is kept, so reading attributes twice
    // adds no second bar. When no bar is made the slot stays null, which the other methods test
    // for.
    if (id <= 0 || slot || !GetManager()) return;
    std::unique_ptr<CQuorScrollbar> bar = CQuorScrollbar::CloneTemplate(*GetManager(), id);
    if (!bar) return;
    bar->SetHost(GetHost());
    // Shown by the layout once the content is larger than the panel.
    bar->SetVisible(false);
    // The raw pointer is taken before the move below empties bar; from then on the child list is
    // the owner.
    slot = bar.get();
    ConnectScrollbar(slot);
    AddChild(std::unique_ptr<CQuorUIBase>(std::move(bar)));
}

void CQuorPanel::ConnectScrollbar(CQuorScrollbar* bar) {
    if (bar) bar->sigScroll.Connect(this, &CQuorPanel::OnScroll);
}

void CQuorPanel::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorPanel::Clone() const {
    auto copy = std::make_unique<CQuorPanel>();
    CopyPanelTo(*copy);
    return copy;
}

void CQuorPanel::CopyPanelTo(CQuorPanel& copy) const {
    CopyBaseTo(copy);
    Attributes().Copy(*this, copy);
    // Derived while attributes are read, a step the copy does not go through.
    copy.leftFlow_ = leftFlow_;
    // The children were cloned in order: the bars sit at the same places.
    const auto& mine = Children();
    const auto& theirs = copy.Children();
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        if (mine[i].get() == vbar_) copy.vbar_ = static_cast<CQuorScrollbar*>(theirs[i].get());
        if (mine[i].get() == hbar_) copy.hbar_ = static_cast<CQuorScrollbar*>(theirs[i].get());
    }
    // Connected anew, so that the copy's bars call the copy's OnScroll and not this panel's.
    copy.ConnectScrollbar(copy.vbar_);
    copy.ConnectScrollbar(copy.hbar_);
}

void CQuorPanel::KeepScrollbarsOnTop() {
    // Children added after the bars would cover them: the bars stay last,
    // the vertical one on top.
    const auto& children = Children();
    // A bar is itself a child, so the indexes below are valid whenever they are used. With five
    // children and both bars, the vertical one belongs at index 4 and the horizontal one at 3; a
    // horizontal bar alone belongs at 4.
    const std::size_t n = children.size();
    const bool inPlace =
        (!vbar_ || children[n - 1].get() == vbar_) && (!hbar_ || children[n - (vbar_ ? 2 : 1)].get() == hbar_);
    if (inPlace) return;
    if (hbar_) AddChild(static_cast<CQuorUIBase*>(hbar_));
    if (vbar_) AddChild(static_cast<CQuorUIBase*>(vbar_));
}

void CQuorPanel::PlaceVScrollbar() {
    if (!vbar_) return;
    const UIRect r = GetRect();
    const int width = vbar_->GetDesignRect().Width();
    // The thickness comes from the design size and the length from the panel: a bar 16 wide in a
    // panel from 0 to 300 covers x 284 to 300.
    vbar_->SetRect({r.right - width, r.top, r.right, r.bottom});
}

void CQuorPanel::PlaceHScrollbar() {
    if (!hbar_) return;
    const UIRect r = GetRect();
    const int height = hbar_->GetDesignRect().Height();
    hbar_->SetRect({r.left, r.bottom - height, r.right, r.bottom});
}

void CQuorPanel::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    // Children, ranges and the horizontal bar keep their state on this path, but listeners of
    // sigLayout are still told.
    if (type == 1) {
        PlaceVScrollbar();
        sigLayout.Emit(this, cx, cy);
        return;
    }
    // May reorder the child list, so it has to run before the loop over it.
    KeepScrollbarsOnTop();
    const UIRect area = GetRect();
    const UIRect design = GetDesignRect();

    // Where each child goes before scrolling, and the extent they cover.
    std::vector<std::pair<CQuorUIBase*, UIRect>> placed;
    // Starts as the panel's own area, so only a child reaching outside it can make a bar appear. A
    // panel 200 high with a child ending 60 below it gives an extent of 260.
    UIRect extent = area;
    int x = area.left;
    for (const auto& owned : Children()) {
        CQuorUIBase* child = owned.get();
        if (IsScrollbar(child)) continue;
        UIRect r;
        if (leftFlow_) {
            // A hidden child leaves no gap in the row and keeps its old rectangle, since it never
            // enters placed.
            if (!child->IsVisible()) continue;
            // A child not placed yet has no size of its own: its design size.
            const UIRect now = child->GetRect().IsEmpty() ? child->GetDesignRect() : child->GetRect();
            r = UIRect::FromSize(x, area.top, now.Width(), now.Height());
            // The flow alone decides the place, so the child's anchors are cleared for good, not
            // just for this pass.
            child->SetAlign(0);
            x = r.right;
        } else {
            r = ComputeChildRect(design, child->GetDesignRect(), area, child->GetAlign(), child->GetRect());
            // A hidden child is still placed, but must not stretch the scroll range.
            if (child->IsVisible()) {
                extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
                          std::max(extent.bottom, r.bottom)};
            }
        }
        placed.emplace_back(child, r);
    }

    // The bars take the new range first, so the offsets below are clamped.
    auto fit = [](CQuorScrollbar* bar, int content, int view) {
        if (!bar) return 0;
        // Content of 500 in a view of 200 gives a range of 0 to 300 with a page of 200. The
        // position is left out of the mask there, so the panel stays scrolled where it was; when
        // everything fits, the position is included and goes back to 0.
        if (content > view) {
            bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage, 0, content - view, view, 0);
            bar->SetVisible(true);
        } else {
            bar->SetScrollInfo(ScrollMaskRange | ScrollMaskPage | ScrollMaskPos, 0, 0, view, 0);
            bar->SetVisible(false);
        }
        return bar->GetPos();
    };
    const int dy = leftFlow_ ? 0 : fit(vbar_, extent.Height(), area.Height());
    const int dx = leftFlow_ ? 0 : fit(hbar_, extent.Width(), area.Width());
    // A flowed row does not scroll. A content size of 0 makes fit hide both bars and reset them.
    if (leftFlow_) {
        fit(vbar_, 0, area.Height());
        fit(hbar_, 0, area.Width());
    }

    // A bar position of 50 moves the children up or left by 50. The bars were skipped above, so
    // they stay at the edges.
    for (auto& [child, r] : placed) child->SetRect(r.Offset(-dx, -dy));
    PlaceVScrollbar();
    PlaceHScrollbar();
    if (GetHost()) HostBridge().RegisterToolTip(GetHost(), this);
    sigLayout.Emit(this, cx, cy);
}

void CQuorPanel::OnScroll(int code, int value, CQuorScrollbar* scrollbar) {
    // Without the null test, a null argument would match a bar the panel does not have.
    if (!scrollbar || (scrollbar != vbar_ && scrollbar != hbar_)) return;
    const ScrollInfo info = scrollbar->GetScrollInfo();
    int pos = info.position;
    switch (code) {
        case ScrollLineUp:
            pos -= kScrollLinePixels;
            break;
        case ScrollLineDown:
            pos += kScrollLinePixels;
            break;
        case ScrollPageUp:
            pos -= info.page;
            break;
        case ScrollPageDown:
            pos += info.page;
            break;
        case ScrollThumbTrack:
            // Only a thumb drag uses value; the other commands count from the bar's current state,
            // so a page up from 250 with a page of 200 asks for 50.
            pos = value;
            break;
        case ScrollToStart:
            pos = info.minimum;
            break;
        case ScrollToEnd:
            pos = info.maximum;
            break;
        default:
            return;
    }
    scrollbar->SetPos(pos);
    // The bar must hold the new position by now, because LayoutChildren reads the offset back from
    // it.
    LayoutChildren();
    Invalidate();
}

bool CQuorPanel::OnMouseWheel(unsigned keys, short delta, UIPoint point) {
    if (!IsEnabled()) return false;
    CQuorUIBase::OnMouseWheel(keys, delta, point);
    // The base handler's result is dropped: the return value tells whether a visible vertical bar
    // took the notch.
    if (!vbar_ || !vbar_->IsVisible()) return false;
    // WHEEL_PAGESCROLL (all bits set) reads back as -1.
    const unsigned lines = static_cast<unsigned>(SystemWheelScrollLines());
    if (lines == kWheelPageScroll) {
        vbar_->sigScroll.Emit(delta < 0 ? ScrollPageDown : ScrollPageUp, vbar_->GetPos(), vbar_);
        return true;
    }
    const int code = delta < 0 ? ScrollLineDown : ScrollLineUp;
    // Only the sign of delta counts. Three lines make three steps of 10 pixels, each with its own
    // layout; a setting of 0 moves nothing but still returns true.
    for (unsigned i = 0; i < lines; ++i) vbar_->sigScroll.Emit(code, vbar_->GetPos(), vbar_);
    return true;
}

}  // namespace QuorUI
