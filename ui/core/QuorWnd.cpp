#include "ui/core/QuorWnd.h"
#include "ui/core/Dpi.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "ui/core/AttributeTable.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/WindowLayout.h"
#include "ui/core/WindowShadow.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

// One table drives reading, writing and copying, so an attribute added here is parsed, saved and
// carried into clones alike.
const AttributeTable<CQuorWnd>& CQuorWnd::Attributes() {
    using W = CQuorWnd;
    using A = Attr<W>;
    static const AttributeTable<W> table{
        A::Field<&W::minWidth_, IntValue>(L"minwidth", L"0"),
        A::Field<&W::minHeight_, IntValue>(L"minheight", L"0"),
        A::Field<&W::hscrollId_, IntValue>(L"hscrollbarid", L"0"),
        A::Field<&W::vscrollId_, IntValue>(L"vscrollbarid", L"0"),
        A::Field<&W::shadowId_, IntValue>(L"shadow", L"-1"),
        A::Field<&W::shaped_, BoolValue>(L"shaped", L"false"),
        A::Field<&W::frameName_, TextValue>(L"frame", L""),
    };
    return table;
}

CQuorWnd::CQuorWnd() = default;

CQuorWnd::~CQuorWnd() {
    // The shadow's window goes before the tree it belongs to.
    shadow_.reset();
    frame_.reset();
}

void CQuorWnd::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);

    // The frame and the bars are cloned from the manager's templates, so SetManager has to come
    // before this call; without a manager only the attributes are read.
    CSkinManager* manager = GetManager();
    if (!manager) return;
    if (!frameName_.empty()) {
        if (const CQuorFrame* templ = manager->FindFrame(frameName_)) {
            std::unique_ptr<CQuorUIBase> copy = templ->Clone();
            copy->SetHost(GetHost());
            copy.release()->SetParent(this);  // the frame attaches itself to this window
        }
    }
    if (vscrollId_ > 0) {
        if (auto bar = CQuorScrollbar::CloneTemplate(*manager, vscrollId_)) {
            bar->SetVisible(false);
            vscroll_ = bar.get();
            AddChild(std::move(bar));
        }
    }
    if (hscrollId_ > 0) {
        if (auto bar = CQuorScrollbar::CloneTemplate(*manager, hscrollId_)) {
            bar->SetVisible(false);
            hscroll_ = bar.get();
            AddChild(std::move(bar));
        }
    }
    ConnectScrollbar();
}

void CQuorWnd::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorWnd::FinishBuild() {
    // Collected first, because RemoveChild changes the list being walked.
    std::vector<CQuorUIBase*> frames;
    for (const auto& child : Children()) {
        if (child->GetKind() == KindFrame) frames.push_back(child.get());
    }
    for (CQuorUIBase* f : frames) {
        std::unique_ptr<CQuorUIBase> owned = RemoveChild(f);
        owned.release()->SetParent(this);
    }
    // ParseAttributes added the bars before the template's children, so they would lie under them;
    // the vertical bar is raised last and ends on top.
    if (hscroll_) hscroll_->BringToFront();
    if (vscroll_) vscroll_->BringToFront();
}

void CQuorWnd::AttachScrollbars(const CQuorWnd* source) {
    // The copy's children mirror the source's: find the bars by position.
    const auto& mine = Children();
    const auto& theirs = source->Children();
    for (std::size_t i = 0; i < theirs.size() && i < mine.size(); ++i) {
        if (theirs[i].get() == source->vscroll_) vscroll_ = static_cast<CQuorScrollbar*>(mine[i].get());
        if (theirs[i].get() == source->hscroll_) hscroll_ = static_cast<CQuorScrollbar*>(mine[i].get());
    }
    ConnectScrollbar();
}

// Signals cannot be copied, so a parsed window and a clone each connect their own bars. Connect a
// bar once only: a second connection would run OnScroll twice per command.
void CQuorWnd::ConnectScrollbar() {
    if (vscroll_) vscroll_->sigScroll.Connect(this, &CQuorWnd::OnScroll);
    if (hscroll_) hscroll_->sigScroll.Connect(this, &CQuorWnd::OnScroll);
}

std::unique_ptr<CQuorUIBase> CQuorWnd::Clone() const {
    auto copy = std::make_unique<CQuorWnd>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    // Both offsets travel together, so that the copy's next layout undoes exactly the offset its
    // children were copied with.
    copy->scrollPos_ = scrollPos_;
    copy->appliedScroll_ = appliedScroll_;
    // Has to follow CopyBaseTo, because it searches the copied children.
    copy->AttachScrollbars(this);
    if (frame_) {
        std::unique_ptr<CQuorUIBase> frame = frame_->Clone();
        frame->SetHost(GetHost());
        frame.release()->SetParent(copy.get());
    }
    return copy;
}

void CQuorWnd::SetHost(WindowHandle host) {
    CQuorUIBase::SetHost(host);
    // The frame is held outside the child list, so it is told separately.
    if (frame_) frame_->SetHost(host);
}

void CQuorWnd::SetFrame(std::unique_ptr<CQuorFrame> frame) {
    if (!frame) return;
    std::unique_ptr<CQuorFrame> old = std::move(frame_);
    frame_ = std::move(frame);
    frame_->SetDesignRect(GetDesignRect());
    frame_->SetRect(GetRect());
    old.reset();
}

void CQuorWnd::SetShadow(std::unique_ptr<CWindowShadow> shadow) {
    shadow_ = std::move(shadow);
}

// Leaves shadow_ null, so destroying this tree does not destroy the shadow handed on.
std::unique_ptr<CWindowShadow> CQuorWnd::TakeShadow() {
    return std::move(shadow_);
}

// Works in two passes, since the scroll limit depends on the extent of all children: first the
// unscrolled rectangles, then the clamped offset. cx and cy are only passed on to sigLayout.
void CQuorWnd::LayoutChildren(unsigned /*type*/, unsigned cx, unsigned cy) {
    const UIRect client = GetRect();
    const UIRect design = GetDesignRect();
    std::vector<std::pair<CQuorUIBase*, UIRect>> placed;
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (const auto& child : Children()) {
        CQuorUIBase* c = child.get();
        if (c == vscroll_ || c == hscroll_) continue;
        // Unscrolled placement: undo the offset the child carries now.
        const UIRect r =
            ComputeChildRect(design, c->GetDesignRect(), client, c->GetAlign(), c->GetRect().Offset(0, appliedScroll_));
        placed.emplace_back(c, r);
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
    }
    const int clientHeight = client.Height();
    // Measured from the client top, so a gap above the first child counts. With a client area from
    // 30 to 300 and children from 50 to 600, the extent is 600 - 30 = 570 and the maximum 570 -
    // 270 = 300; fully scrolled, the last child ends at 300, the client bottom.
    const int extent = placed.empty() ? 0 : bottom - std::min(top, client.top);
    int maximum = 0;
    if (vscroll_) {
        if (extent > clientHeight) {
            maximum = extent - clientHeight;
            vscroll_->SetScrollInfo(ScrollMaskRange | ScrollMaskPage, 0, maximum, clientHeight, 0);
            if (!vscroll_->IsVisible()) vscroll_->SetVisible(true);
        } else {
            if (vscroll_->IsVisible()) vscroll_->SetVisible(false);
        }
    }
    // The maximum may have shrunk since the last layout: position 300 becomes 120 when only 120 is
    // left. Without a vertical bar the maximum is 0, so nothing scrolls.
    scrollPos_ = std::clamp(scrollPos_, 0, maximum);
    if (vscroll_) vscroll_->SetPos(scrollPos_);
    for (auto& [c, r] : placed) c->SetRect(r.Offset(0, -scrollPos_));
    // Has to match the offset just applied, or the next layout would start from wrong unscrolled
    // rectangles.
    appliedScroll_ = scrollPos_;
    if (vscroll_) {
        // The bar takes its design width and lies over the right edge; the children were laid out
        // over the full client width.
        const int width = vscroll_->GetDesignRect().Width();
        vscroll_->SetRect({client.right - width, client.top, client.right, client.bottom});
    }
    if (GetHost()) HostBridge().RegisterToolTip(GetHost(), this);
    sigLayout.Emit(this, cx, cy);
}

void CQuorWnd::OnScroll(int code, int value, CQuorScrollbar* scrollbar) {
    if (scrollbar && scrollbar != vscroll_) return;
    const ScrollInfo info = vscroll_ ? vscroll_->GetScrollInfo() : ScrollInfo{};
    scrollPos_ = ApplyScrollCode(code, value, scrollPos_, GetRect().Height(), info.maximum, ScaleToDpi(10, GetDpi()));
    LayoutChildren();
    Invalidate();
}

bool CQuorWnd::OnMouseWheel(unsigned keys, short delta, UIPoint point) {
    CQuorUIBase::OnMouseWheel(keys, delta, point);
    if (!vscroll_ || !vscroll_->IsVisible()) return false;
    const int pixels = WheelScrollPixels(delta, SystemWheelScrollLines());
    // Line steps of 10 pixels (at 96 DPI), as the scrollbar's own line commands.
    const int code = pixels < 0 ? ScrollLineUp : ScrollLineDown;
    const int line = ScaleToDpi(10, GetDpi());
    for (int steps = std::abs(pixels) / 10; steps > 0; --steps) {
        const int before = scrollPos_;
        scrollPos_ = ApplyScrollCode(code, 0, scrollPos_, GetRect().Height(), vscroll_->GetScrollInfo().maximum, line);
        if (scrollPos_ == before) break;
    }
    LayoutChildren();
    Invalidate();
    return true;
}

void CQuorWnd::ScrollIntoView(const CQuorUIBase* control) {
    if (!control || !vscroll_ || !vscroll_->IsVisible()) return;
    const UIRect client = GetRect();
    const UIRect r = control->GetRect();
    if (r.top >= client.top && r.bottom <= client.bottom) return;
    // r.top is a scrolled coordinate, so adding scrollPos_ gives the position in the content. With
    // a client area from 0 to 300, position 100 and a control at 400, the target is 400 + 100 -
    // 150 = 350, which puts the control at 150. The layout clamps targets outside the range.
    OnScroll(ScrollThumbTrack, r.top + scrollPos_ - client.Height() / 2, vscroll_);
}

CQuorUIBase* CQuorWnd::GetFocusControl() const {
    return GetHost() ? HostBridge().FocusControl(GetHost()) : nullptr;
}

void RegisterWindowClasses(CControlFactory& factory) {
    factory.SetWindowBuilders(
        [](CSkinManager& manager, const CXMLAttribute& element) {
            auto window = std::make_shared<CQuorWnd>();
            // Keep this order: ParseAttributes needs the manager, and FinishBuild needs the
            // children.
            window->SetManager(&manager);
            window->ParseAttributes(element);
            manager.CreateChildControls(element, nullptr, window.get());
            window->FinishBuild();
            return window;
        },
        [](const CQuorWnd& prototype, WindowHandle host) {
            std::unique_ptr<CQuorUIBase> copy = prototype.Clone();
            copy->SetHost(host);
            return WindowPtr(static_cast<CQuorWnd*>(copy.release()), [](CQuorWnd* w) { delete w; });
        });
    factory.SetFrameBuilder([](CSkinManager& manager, const CXMLAttribute& element) {
        auto frame = std::make_shared<CQuorFrame>();
        frame->SetManager(&manager);
        manager.CreateChildControls(element, nullptr, frame.get());
        frame->ParseAttributes(element);
        return frame;
    });
    // Lets a frame element inside a window be built as a child, which FinishBuild then takes out
    // of the child list.
    factory.RegisterTag(L"frame", [] { return std::make_unique<CQuorFrame>(); });
}

void CQuorWnd::OnDpiChanged(int from, int to) {
    RescaleLengths(from, to, minWidth_, minHeight_, scrollPos_, appliedScroll_);
    background_.reset();
    if (frame_) frame_->SetDpi(to);
}

}  // namespace QuorUI
