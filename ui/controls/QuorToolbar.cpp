/*
 * Scrolls a row of child controls sideways inside a container, one child per button press and
 * continuously while a button is held. A press moves first_, the index of the first shown child,
 * and sets target_, the strip offset that puts that child at the container's left edge. Timer
 * ticks then step offset_ towards target_, and PlaceStrip positions the children from it.
 * LayoutChildren must follow a change of first_, because the buttons' visibility and the
 * container's width depend on it.
 */
#include "ui/controls/QuorToolbar.h"

#include <algorithm>

namespace QuorUI {

namespace {

// Slides and runs share the kSlideMs tick, so only the step differs: a 40 pixel child takes 20
// ticks sliding and 10 running.
constexpr unsigned kHoldMs = 500;
constexpr unsigned kSlideMs = 10;
constexpr int kSlideStep = 2;
constexpr int kRunStep = 4;

// A child's width: where it is now, or its design width before it was placed.
int WidthOf(const CQuorUIBase& child) {
    const UIRect r = child.GetRect();
    return r.IsEmpty() ? child.GetDesignRect().Width() : r.Width();
}

// Keeps the design size; an area with top 10 and height 40 puts a 20 high control at 20.
UIRect VerticallyCentred(const UIRect& area, int left, const UIRect& design) {
    const int top = area.top + (area.Height() - design.Height()) / 2;
    return UIRect::FromSize(left, top, design.Width(), design.Height());
}

}  // namespace

CQuorToolbar::CQuorToolbar() = default;

std::unique_ptr<CQuorUIBase> CQuorToolbar::Clone() const {
    auto copy = std::make_unique<CQuorToolbar>();
    CopyPanelTo(*copy);
    // The copy needs pointers to its own children and handlers connected to itself.
    copy->Bind();
    return copy;
}

// Setting bound_ keeps LayoutChildren from connecting the handlers a second time. Each of the
// three children may be absent.
void CQuorToolbar::Bind() {
    bound_ = true;
    left_ = FindChild(L"leftbutton");
    right_ = FindChild(L"rightbutton");
    container_ = FindChild(L"container");
    if (left_) {
        left_->sigLButtonDown.Connect(this, &CQuorToolbar::OnLeftDown);
        left_->sigLButtonUp.Connect(this, &CQuorToolbar::OnLeftUp);
    }
    if (right_) {
        right_->sigLButtonDown.Connect(this, &CQuorToolbar::OnRightDown);
        right_->sigLButtonUp.Connect(this, &CQuorToolbar::OnRightUp);
    }
}

int CQuorToolbar::ChildCount() const {
    return container_ ? static_cast<int>(container_->Children().size()) : 0;
}

// Both ends are inclusive and clamped to the existing children; a reversed range such as (0, -1)
// gives 0.
int CQuorToolbar::Span(int i, int j) const {
    const int n = ChildCount();
    if (n == 0) return 0;
    j = std::min(j, n - 1);
    int sum = 0;
    for (int c = std::max(i, 0); c <= j; ++c) sum += WidthOf(*container_->Children()[static_cast<std::size_t>(c)]);
    return sum;
}

void CQuorToolbar::Start(unsigned id, unsigned ms) {
    running_.insert(id);
    StartTimer(id, ms);
}

void CQuorToolbar::Stop(unsigned id) {
    running_.erase(id);
    StopTimer(id);
}

void CQuorToolbar::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    // Trees built directly from the skin (not cloned) bind at their first layout.
    if (!bound_) Bind();
    if (!container_) {
        CQuorPanel::LayoutChildren(type, cx, cy);
        return;
    }
    const UIRect area = GetRect();
    int leftWidth = 0;
    if (left_) {
        const bool shown = first_ >= 1;
        left_->SetVisible(shown);
        if (shown) {
            left_->SetRect(VerticallyCentred(area, area.left, left_->GetDesignRect()));
            leftWidth = left_->GetDesignRect().Width();
        }
    }
    int rightWidth = 0;
    if (right_) {
        // The left button is settled first because its width counts here: 20 for it plus 190 of
        // remaining children exceeds an area of 200, so the right button shows.
        const bool shown = leftWidth + Span(first_, ChildCount() - 1) > area.Width();
        right_->SetVisible(shown);
        if (shown) {
            rightWidth = right_->GetDesignRect().Width();
            right_->SetRect(VerticallyCentred(area, area.right - rightWidth, right_->GetDesignRect()));
        }
    }
    container_->SetRect({area.left + leftWidth, area.top, area.right - rightWidth, area.bottom});
    PlaceStrip();
    Invalidate();
    if (GetHost()) HostBridge().RegisterToolTip(GetHost(), this);
    sigLayout.Emit(this, cx, cy);
}

void CQuorToolbar::PlaceStrip() {
    if (!container_) return;
    const UIRect box = container_->GetRect();
    // offset_ is zero or negative in normal scrolling: at -30, a first child 30 wide ends exactly
    // at the box's left edge.
    int x = box.left + offset_;
    for (const auto& child : container_->Children()) {
        if (!child->IsVisible()) continue;
        const UIRect design = child->GetDesignRect();
        child->SetRect(UIRect::FromSize(x, box.top, design.Width(), design.Height()));
        x += design.Width();
    }
    // Room at the end for the child before the first shown one: bring it back.
    if (first_ > 0 && box.right - x >= WidthOf(*container_->Children()[static_cast<std::size_t>(first_ - 1)])) {
        // With the box ending at 200, the strip at 150 and a previous child 40 wide, the strip
        // moves right by 40. LayoutChildren calls back into this method, so further children
        // return one per nested call while they fit.
        offset_ += WidthOf(*container_->Children()[static_cast<std::size_t>(first_ - 1)]);
        --first_;
        LayoutChildren();
        rightHeld_ = false;
        Stop(TimerRunRight);
    }
    container_->Invalidate();
}

// Moves first_ back and aims at the total width of the children before it. With widths 30, 40 and
// 50, going from 2 to 1 sets target_ to -30.
bool CQuorToolbar::TakePrevious() {
    if (first_ <= 0) return false;
    --first_;
    target_ = first_ == 0 ? 0 : -Span(0, first_ - 1);
    return true;
}

bool CQuorToolbar::TakeNext() {
    if (first_ >= ChildCount()) return false;
    // Computed before the increment, so the child being scrolled out is included: with widths 30
    // and 40, going from 1 to 2 gives -70.
    target_ = -Span(0, first_);
    ++first_;
    return true;
}

void CQuorToolbar::OnLeftDown(CQuorUIBase*, unsigned, UIPoint) {
    leftHeld_ = true;
    Start(TimerHold, kHoldMs);
    if (TakePrevious()) {
        Start(TimerSlideLeft, kSlideMs);
        LayoutChildren();
    }
}

// A slide or run under way is not stopped here, so the strip still comes to rest on a child's
// edge.
void CQuorToolbar::OnLeftUp(CQuorUIBase*, unsigned, UIPoint) {
    leftHeld_ = false;
    Stop(TimerHold);
}

void CQuorToolbar::OnRightDown(CQuorUIBase*, unsigned, UIPoint) {
    rightHeld_ = true;
    Start(TimerHold, kHoldMs);
    if (TakeNext()) {
        Start(TimerSlideRight, kSlideMs);
        LayoutChildren();
    }
}

void CQuorToolbar::OnRightUp(CQuorUIBase*, unsigned, UIPoint) {
    rightHeld_ = false;
    Stop(TimerHold);
}

void CQuorToolbar::OnTimer(unsigned id) {
    // Drops a tick that arrives after its timer was stopped.
    if (!running_.count(id)) return;
    switch (id) {
        case TimerSlideLeft:
            offset_ += kSlideStep;
            if (offset_ >= target_) {
                offset_ = target_;
                Stop(TimerSlideLeft);
            }
            break;
        case TimerSlideRight:
            offset_ -= kSlideStep;
            if (offset_ <= target_) {
                offset_ = target_;
                Stop(TimerSlideRight);
            }
            break;
        case TimerHold:
            // The hold fires once per press and hands over to a run timer if a button is still
            // down and a child is left to take.
            Stop(TimerHold);
            if (leftHeld_) {
                if (TakePrevious()) {
                    Start(TimerRunLeft, kSlideMs);
                    LayoutChildren();
                }
            } else if (rightHeld_ && TakeNext()) {
                Start(TimerRunRight, kSlideMs);
                LayoutChildren();
            }
            return;
        case TimerRunLeft:
            offset_ += kRunStep;
            if (offset_ >= target_) {
                // While the button is held, the next target is taken without snapping, so motion
                // stays even; otherwise an overshoot, say -28 for a target of -30, is snapped
                // back.
                if (leftHeld_ && TakePrevious()) {
                    LayoutChildren();
                } else {
                    offset_ = target_;
                    Stop(TimerRunLeft);
                }
            }
            break;
        case TimerRunRight:
            offset_ -= kRunStep;
            if (offset_ <= target_) {
                if (rightHeld_ && TakeNext()) {
                    LayoutChildren();
                } else {
                    offset_ = target_;
                    Stop(TimerRunRight);
                }
            }
            break;
        default:
            return;
    }
    PlaceStrip();
}

}  // namespace QuorUI
