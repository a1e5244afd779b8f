/*
 * Keeps a position in a range, turns it into rectangles for the thumb and page areas, and turns a
 * dragged cursor back into a position. Input arrives as signals from the child parts: a press on a
 * page area steps at once and starts a delay timer, which hands over to a repeat timer until the
 * release. The part pointers are found by BindParts, which parsing, cloning and layout all call,
 * because the children may not exist yet when attributes are read.
 */
#include "ui/controls/QuorSlider.h"

#include <algorithm>

#include "ui/core/AttributeTable.h"

namespace QuorUI {

int SliderGeometry::ThumbLeft(int pos) const {
    // Also avoids dividing by zero below. With a track of 200 from x 10, a thumb of 20 and a range
    // of 0 to 100, the scale is 1.8 and position 50 puts the thumb at 100.
    if (max == min) return trackLeft;
    const double scale = static_cast<double>(trackWidth - thumbWidth) / (max - min);
    return trackLeft + static_cast<int>((pos - min) * scale);
}

int SliderGeometry::PositionAt(int cursorX, int sliderLeft) const {
    if (cursorX <= sliderLeft || trackWidth <= thumbWidth) return min;
    // 64 bits keep a wide range from overflowing. For a range of 20 to 120, a travel of 180 and a
    // cursor 90 right of the edge, the result is 20 + 90 * 100 / 180 = 70.
    const long long span = static_cast<long long>(max) - min;
    // Counted from min, so that a range that does not start at 0 is kept.
    const long long pos = min + static_cast<long long>(cursorX - sliderLeft) * span / (trackWidth - thumbWidth);
    return static_cast<int>(std::min<long long>(pos, max));
}

CQuorSlider::CQuorSlider() = default;

const AttributeTable<CQuorSlider>& CQuorSlider::Attributes() {
    using B = CQuorSlider;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Field<&B::type_, TextValue>(L"type", L"vertical"), A::Field<&B::min_, IntValue>(L"min", L"0"),
        A::Field<&B::max_, IntValue>(L"max", L"100"),         A::Field<&B::pos_, IntValue>(L"pos", L"0"),
        A::Field<&B::page_, IntValue>(L"page", L"1"),
    };
    return table;
}

void CQuorSlider::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    BindParts();
}

std::unique_ptr<CQuorUIBase> CQuorSlider::Clone() const {
    auto copy = std::make_unique<CQuorSlider>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    // The part pointers refer to this slider's children, so the copy looks up its own, after
    // CopyBaseTo has filled it.
    copy->BindParts();
    return copy;
}

void CQuorSlider::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

void CQuorSlider::BindParts() {
    // Only once: the parts exist when the slider is cloned from its template
    // (the factory builds children after the attributes are read).
    if (thumb_) return;
    track_ = FindChild(L"track");
    pageUp_ = FindChild(L"pageup");
    thumb_ = FindChild(L"thumb");
    pageDown_ = FindChild(L"pagedown");
    for (CQuorUIBase* part : {pageUp_, thumb_, pageDown_}) {
        if (!part) continue;
        part->sigLButtonDown.Connect(this, &CQuorSlider::OnPartDown);
        part->sigLButtonUp.Connect(this, &CQuorSlider::OnPartUp);
        part->sigMouseMove.Connect(this, &CQuorSlider::OnPartMove);
    }
}

// Read from the current rectangles on each call, so a resize needs no update. Without a track its
// width is 0, and PositionAt then answers min.
SliderGeometry CQuorSlider::Geometry() const {
    SliderGeometry g;
    g.min = min_;
    g.max = max_;
    if (track_) {
        g.trackLeft = track_->GetRect().left;
        g.trackWidth = track_->GetRect().Width();
    }
    if (thumb_) g.thumbWidth = thumb_->GetRect().Width();
    return g;
}

int CQuorSlider::Clamp(int pos) const {
    return std::max(min_, std::min(pos, max_));
}

void CQuorSlider::SetPos(int pos) {
    pos_ = Clamp(pos);
    LayoutChildren();
}

void CQuorSlider::SetRange(int min, int max) {
    min_ = min;
    // A max below min collapses the range: 10 and 5 become 10 to 10, with the position at 10. No
    // signal is sent.
    max_ = std::max(min, max);
    pos_ = Clamp(pos_);
    LayoutChildren();
}

void CQuorSlider::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    // The base places the parts first; below, only their left and right edges are replaced, so the
    // vertical placement remains.
    CQuorUIBase::LayoutChildren(type, cx, cy);
    BindParts();
    if (!track_ || !thumb_) return;
    const SliderGeometry g = Geometry();
    const UIRect track = track_->GetRect();
    UIRect thumb = thumb_->GetRect();
    const int tw = g.thumbWidth;
    thumb.left = g.ThumbLeft(pos_);
    thumb.right = thumb.left + tw;
    thumb_->SetRect(thumb);
    if (pageUp_) {
        UIRect r = pageUp_->GetRect();
        r.left = track.left;
        // Each page area reaches half a thumb's width under the thumb. A thumb from 100 to 120
        // makes the two meet at 110, with no gap between them.
        r.right = thumb.left + tw / 2;
        pageUp_->SetRect(r);
    }
    if (pageDown_) {
        UIRect r = pageDown_->GetRect();
        r.left = thumb.right - tw / 2;
        r.right = track.right;
        pageDown_->SetRect(r);
    }
    Invalidate();
}

void CQuorSlider::Step(Repeat direction) {
    pos_ = Clamp(direction == Repeat::PageUp ? pos_ - page_ : pos_ + page_);
    LayoutChildren();
    // Sent after the layout, so a listener sees the thumb in its new place. It is also sent when
    // Clamp held the position at an end.
    sigPositionChanged.Emit(static_cast<unsigned>(pos_), this);
}

void CQuorSlider::OnPartDown(CQuorUIBase* part, unsigned, UIPoint) {
    if (part == thumb_) {
        dragging_ = true;
        // Lets the first move signal only if it leads to a different position.
        lastDragPos_ = pos_;
        return;
    }
    // Only three parts are connected, so a part that is neither the thumb nor pageUp_ is
    // pageDown_.
    repeat_ = part == pageUp_ ? Repeat::PageUp : Repeat::PageDown;
    StartTimer(kSliderDelayTimer, 500);
    Step(repeat_);
}

void CQuorSlider::OnPartUp(CQuorUIBase* part, unsigned, UIPoint) {
    if (part == thumb_) {
        dragging_ = false;
        // OnPartMove sets the down state during a drag, so it is taken back here.
        if (thumb_->GetState() & StateDown) {
            thumb_->SetStateFlag(StateNormal);
            thumb_->Invalidate();
        }
        return;
    }
    // The release can come during the delay or during the repeat, so both timers are stopped.
    StopTimer(kSliderDelayTimer);
    StopTimer(kSliderRepeatTimer);
    repeat_ = Repeat::None;
}

void CQuorSlider::OnPartMove(CQuorUIBase* part, unsigned, UIPoint point) {
    if (part != thumb_ || !dragging_) return;
    thumb_->SetStateFlag(StateDown);
    pos_ = Geometry().PositionAt(point.x, GetRect().left);
    // Several pixels can map to one position; those moves cause neither a layout nor a signal.
    if (pos_ != lastDragPos_) {
        lastDragPos_ = pos_;
        LayoutChildren();
        sigPositionChanged.Emit(static_cast<unsigned>(pos_), this);
    }
}

void CQuorSlider::OnTimer(unsigned id) {
    if (id == kSliderDelayTimer) {
        // The delay runs once and then gives way to the repeat timer. A repeat tick that comes
        // after the release finds Repeat::None and does nothing.
        StopTimer(kSliderDelayTimer);
        StartTimer(kSliderRepeatTimer, 50);
    } else if (id == kSliderRepeatTimer && repeat_ != Repeat::None) {
        Step(repeat_);
    }
}

}  // namespace QuorUI
