/*
 * Turns mouse presses, drags and timer ticks on a skinned scrollbar's parts into scroll signals,
 * and places the thumb from range, page and position. BindParts finds the parts by name and
 * connects their signals; the mouse handlers record the held part in State, and Step or the drag
 * code emits sigScroll. Input never changes position_ itself: the thumb moves once the receiver
 * calls SetScrollInfo, which runs ComputeThumb and then PlaceParts.
 */
#include "ui/core/QuorScrollbar.h"

#include <algorithm>
#include <cmath>

#include "ui/core/AttributeTable.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

// What a press on a part asks for; the thumb drags instead.
enum class PartRole { None, LineUp, LineDown, PageUp, PageDown, Thumb };

// A held button steps at the press, again after 500 ms and then every 50 ms.
constexpr unsigned kFirstRepeatMs = 500;
constexpr unsigned kRepeatMs = 50;

}  // namespace

// The part pointers refer to controls in this bar's own tree and don't own them. They are null for
// parts the skin leaves out, and belong to one bar only, so Clone binds anew instead of copying
// them.
struct CQuorScrollbar::State {
    CQuorUIBase* up = nullptr;
    CQuorUIBase* down = nullptr;
    CQuorUIBase* track = nullptr;
    CQuorUIBase* pageUp = nullptr;
    CQuorUIBase* thumb = nullptr;
    CQuorUIBase* pageDown = nullptr;

    // The held part and the last cursor point it saw (client coordinates).
    CQuorUIBase* held = nullptr;
    PartRole heldRole = PartRole::None;
    UIPoint cursor;
    bool repeating = false;  // one of the repeat timers runs

    // Thumb drag: the cursor and the thumb's offset in the track at the press.
    bool dragging = false;
    int dragOrigin = 0;
    int dragThumbOffset = 0;

    // The thumb as last placed, along the bar's axis (client coordinates).
    int trackStart = 0;
    int trackLength = 0;
    int thumbStart = 0;
    int thumbEnd = 0;

    PartRole RoleOf(const CQuorUIBase* part) const {
        // Must come first: a missing part is stored as null, so a null argument would otherwise
        // match it and get its role.
        if (!part) return PartRole::None;
        if (part == up) return PartRole::LineUp;
        if (part == down) return PartRole::LineDown;
        if (part == pageUp) return PartRole::PageUp;
        if (part == pageDown) return PartRole::PageDown;
        if (part == thumb) return PartRole::Thumb;
        return PartRole::None;
    }
};

CQuorScrollbar::CQuorScrollbar() : state_(std::make_unique<State>()) {
    SetKind(KindScrollbar);
}

CQuorScrollbar::~CQuorScrollbar() = default;

std::shared_ptr<CQuorScrollbar> CQuorScrollbar::FromTemplate(CSkinManager& manager, const CXMLAttribute& element) {
    auto bar = std::make_shared<CQuorScrollbar>();
    bar->SetManager(&manager);
    bar->ParseAttributes(element);
    manager.CreateChildControls(element, nullptr, bar.get());
    // Comes last because it looks up the children that CreateChildControls has just added.
    bar->BindParts();
    return bar;
}

std::unique_ptr<CQuorScrollbar> CQuorScrollbar::CloneTemplate(CSkinManager& manager, int id) {
    const CQuorScrollbar* prototype = manager.FindScrollbarTemplate(id);
    if (!prototype) return nullptr;
    std::unique_ptr<CQuorUIBase> copy = prototype->Clone();
    // The cast holds because Clone creates a CQuorScrollbar. release() passes the ownership on to
    // the new pointer.
    return std::unique_ptr<CQuorScrollbar>(static_cast<CQuorScrollbar*>(copy.release()));
}

namespace {

// Anything but "vertical" is a horizontal bar.
constexpr NamedValueEntry<bool> kOrientations[] = {
    {L"horizontal", false},
    {L"vertical", true},
};

}  // namespace

const AttributeTable<CQuorScrollbar>& CQuorScrollbar::Attributes() {
    using A = Attr<CQuorScrollbar>;
    static const AttributeTable<CQuorScrollbar> table{
        A::Field<&CQuorScrollbar::vertical_, NamedValue<kOrientations>>(L"type", L"vertical"),
    };
    return table;
}

void CQuorScrollbar::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

void CQuorScrollbar::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorScrollbar::Clone() const {
    auto copy = std::make_unique<CQuorScrollbar>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    copy->minimum_ = minimum_;
    copy->maximum_ = maximum_;
    copy->page_ = page_;
    copy->position_ = position_;
    copy->thumbSize_ = thumbSize_;
    copy->thumbPos_ = thumbPos_;
    // Finds the copy's own children, so it has to follow CopyBaseTo. A drag or held button of the
    // original is not carried over.
    copy->BindParts();
    return copy;
}

void CQuorScrollbar::BindParts() {
    State& s = *state_;
    // Drops any hold or drag together with the old pointers.
    s = State{};
    s.up = FindChild(L"up");
    s.down = FindChild(L"down");
    s.track = FindChild(L"track");
    // The track holds the thumb and the page areas; a bar without a track
    // may hold them itself.
    const CQuorUIBase* holder = s.track ? s.track : this;
    s.pageUp = holder->FindChild(L"pageup");
    s.thumb = holder->FindChild(L"thumb");
    s.pageDown = holder->FindChild(L"pagedown");
    for (CQuorUIBase* part : {s.up, s.down, s.pageUp, s.thumb, s.pageDown}) {
        if (!part) continue;
        part->sigLButtonDown.Connect(this, &CQuorScrollbar::OnPartDown);
        part->sigLButtonUp.Connect(this, &CQuorScrollbar::OnPartUp);
        part->sigMouseMove.Connect(this, &CQuorScrollbar::OnPartMove);
        part->sigMouseLeave.Connect(this, &CQuorScrollbar::OnPartLeave);
    }
    // The track takes part in the wheel only; it has no role, so presses on it are not connected.
    for (CQuorUIBase* part : {s.up, s.down, s.track, s.pageUp, s.thumb, s.pageDown}) {
        if (part) part->sigMouseWheel.Connect(this, &CQuorScrollbar::OnPartWheel);
    }
}

// Only the fields named in the mask change. The position is clamped after the range is stored, so
// both can be set in one call: with a range of 0 to 100, position 150 becomes 100. No scroll
// signal is sent, so a sigScroll receiver can call this without triggering itself.
void CQuorScrollbar::SetScrollInfo(const ScrollInfo& info) {
    if (info.mask & ScrollMaskRange) {
        minimum_ = info.minimum;
        maximum_ = info.maximum;
    }
    if (info.mask & ScrollMaskPage) page_ = info.page;
    if (info.mask & ScrollMaskPos) position_ = info.position;
    // A range given upside down holds only its minimum.
    position_ = std::max(minimum_, std::min(position_, maximum_));
    ComputeThumb();
    PlaceParts();
    Invalidate();
}

ScrollInfo CQuorScrollbar::GetScrollInfo(unsigned mask) const {
    ScrollInfo info;
    info.mask = mask;
    if (mask & ScrollMaskRange) {
        info.minimum = minimum_;
        info.maximum = maximum_;
    }
    if (mask & ScrollMaskPage) info.page = page_;
    if (mask & ScrollMaskPos) info.position = position_;
    return info;
}

void CQuorScrollbar::ComputeThumb() {
    // maximum_ is the largest position, not the end of the content, so the page is added to it.
    // For a range of 0 to 300, page 100 and position 150 the total is 400, the thumb size 0.25 and
    // its position 0.375. The sum is done in double so that wide ranges don't overflow int.
    const double total = static_cast<double>(maximum_) + page_ - minimum_;
    if (total <= 0) {
        // Nothing to scroll over: the thumb fills the track.
        thumbSize_ = 1.0;
        thumbPos_ = 0.0;
        return;
    }
    thumbSize_ = std::clamp(page_ / total, 0.0, 1.0);
    // Measured from the minimum, so the thumb starts the track at the minimum
    // whatever the range's origin.
    thumbPos_ = std::clamp((static_cast<double>(position_) - minimum_) / total, 0.0, 1.0);
}

// Turns the two fractions into pixels. On a track of 200, size 0.25 and position 0.375 give a
// thumb of 50 at offset 75. On a track of 101 at position 300 of 300, truncation gives 25 at
// offset 75, one pixel short, so the offset is set to 76.
void CQuorScrollbar::PlaceParts() {
    State& s = *state_;
    const CQuorUIBase* track = s.track ? s.track : this;
    const UIRect area = track->GetRect();
    const int start = vertical_ ? area.top : area.left;
    const int length = std::max(0, vertical_ ? area.Height() : area.Width());
    const int thumbLength = static_cast<int>(thumbSize_ * length);
    int offset = static_cast<int>(thumbPos_ * length);
    // At the maximum the thumb ends exactly at the track's end, whatever the
    // truncation of the two fractions left over.
    if (position_ >= maximum_ && maximum_ > minimum_) offset = length - thumbLength;
    // The upper bound can't be negative, as std::clamp requires, because thumbSize_ is at most 1.
    offset = std::clamp(offset, 0, length - thumbLength);

    // Kept for the mouse code: dragging and RepeatHeld measure against these values, so they must
    // match the rectangles set below.
    s.trackStart = start;
    s.trackLength = length;
    s.thumbStart = start + offset;
    s.thumbEnd = s.thumbStart + thumbLength;

    auto span = [&](int from, int to) {
        return vertical_ ? UIRect{area.left, from, area.right, to} : UIRect{from, area.top, to, area.bottom};
    };
    // The three parts share their boundaries and so cover the track without a gap. At the minimum
    // the page-up area is empty.
    if (s.pageUp) s.pageUp->SetRect(span(start, s.thumbStart));
    if (s.thumb) s.thumb->SetRect(span(s.thumbStart, s.thumbEnd));
    if (s.pageDown) s.pageDown->SetRect(span(s.thumbEnd, start + length));
}

void CQuorScrollbar::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
    // Runs after the base layout, since the thumb is placed inside the track's new rectangle.
    PlaceParts();
}

void CQuorScrollbar::Emit(int code, int value) {
    sigScroll.Emit(code, value, this);
}

// The hold is recorded before Step, which reads heldRole. A pressed thumb only starts a drag: it
// sends no signal and starts no timer.
void CQuorScrollbar::OnPartDown(CQuorUIBase* part, unsigned /*keys*/, UIPoint point) {
    State& s = *state_;
    const PartRole role = s.RoleOf(part);
    if (role == PartRole::None) return;
    s.held = part;
    s.heldRole = role;
    s.cursor = point;
    part->SetStateFlag(StateDown);
    part->Invalidate();

    if (role == PartRole::Thumb) {
        s.dragging = true;
        s.dragOrigin = vertical_ ? point.y : point.x;
        s.dragThumbOffset = s.thumbStart - s.trackStart;
        return;
    }
    // Both page directions are allowed because the pressed part already tells the side. Later
    // repeats have to compare the cursor with the moved thumb.
    Step(true, true);
    s.repeating = true;
    StopTimer(kScrollRepeatTimer);
    StartTimer(kScrollDelayTimer, kFirstRepeatMs);
}

// Ends a hold or drag on whichever part sees the release. Nothing is emitted, so after a drag the
// last ScrollThumbTrack value stands.
void CQuorScrollbar::OnPartUp(CQuorUIBase* part, unsigned /*keys*/, UIPoint /*point*/) {
    State& s = *state_;
    if (s.RoleOf(part) == PartRole::None) return;
    if (s.repeating) {
        StopTimer(kScrollDelayTimer);
        StopTimer(kScrollRepeatTimer);
        s.repeating = false;
    }
    s.held = nullptr;
    s.heldRole = PartRole::None;
    s.dragging = false;
    part->SetStateFlag(StateNormal);
    part->Invalidate();
}

void CQuorScrollbar::OnPartMove(CQuorUIBase* part, unsigned /*keys*/, UIPoint point) {
    State& s = *state_;
    if (s.RoleOf(part) == PartRole::None) return;
    // Parts that aren't held only get the hover look; a part that is already hot or down is not
    // redrawn.
    if (part != s.held) {
        if (!(part->GetState() & (StateHot | StateDown))) {
            part->SetStateFlag(StateHot);
            part->Invalidate();
        }
        return;
    }
    s.cursor = point;
    if (s.dragging) {
        const int thumbLength = s.thumbEnd - s.thumbStart;
        const int room = s.trackLength - thumbLength;
        const int along = vertical_ ? point.y : point.x;
        // Measured from the press, not from the previous move, so rounding doesn't add up. A thumb
        // pressed at offset 75 and dragged by 20 pixels gives 95.
        const int offset = std::clamp(s.dragThumbOffset + along - s.dragOrigin, 0, std::max(0, room));
        int value = minimum_;
        if (room > 0 && offset >= room) {
            value = maximum_;
        } else if (s.trackLength > 0) {
            // Reverses the fraction of ComputeThumb: offset 95 on a track of 200 with a total of
            // 400 gives 190 above the minimum. The track length is the divisor here, not the room
            // left beside the thumb, because the total includes the page.
            const double total = static_cast<double>(maximum_) + page_ - minimum_;
            value = minimum_ + static_cast<int>(std::lround(offset * total / s.trackLength));
            value = std::max(minimum_, std::min(value, maximum_));
        }
        Emit(ScrollThumbTrack, value);
        return;
    }
    // A held part is "down" only while the cursor is over it; the repeat
    // waits while it is not.
    const bool over = part->GetRect().Contains(point);
    const bool isDown = (part->GetState() & StateDown) != 0;
    if (over != isDown) {
        part->SetStateFlag(over ? StateDown : StateNormal);
        part->Invalidate();
    }
}

// A held button loses its down state but stays held and its timers go on. RepeatHeld then does
// nothing until a move over the part sets the state again.
void CQuorScrollbar::OnPartLeave(CQuorUIBase* part, unsigned /*keys*/, UIPoint /*point*/) {
    State& s = *state_;
    if (s.RoleOf(part) == PartRole::None) return;
    // A dragged thumb stays down until it is released.
    if (part == s.held && s.dragging) return;
    part->SetStateFlag(StateNormal);
    part->Invalidate();
}

void CQuorScrollbar::OnPartWheel(CQuorUIBase* /*part*/, unsigned keys, short delta, UIPoint point) {
    // The bar doesn't scroll on the wheel itself; it leaves that to its parent, and without a
    // parent the event ends here.
    if (CQuorUIBase* parent = GetParent()) parent->OnMouseWheel(keys, delta, point);
}

// The base handler runs even for a disabled bar, but the event is then not passed on. The result
// is the parent's, or false when there is none.
bool CQuorScrollbar::OnMouseWheel(unsigned keys, short delta, UIPoint point) {
    CQuorUIBase::OnMouseWheel(keys, delta, point);
    if (!IsEnabled()) return false;
    CQuorUIBase* parent = GetParent();
    return parent ? parent->OnMouseWheel(keys, delta, point) : false;
}

void CQuorScrollbar::OnTimer(unsigned id) {
    State& s = *state_;
    // Ignores a tick that arrives after the release, and timers that belong to something else.
    if (!s.repeating || (id != kScrollDelayTimer && id != kScrollRepeatTimer)) return;
    // The first tick swaps the long delay for the short interval, and also makes a step of its own
    // below.
    if (id == kScrollDelayTimer) {
        StopTimer(kScrollDelayTimer);
        StartTimer(kScrollRepeatTimer, kRepeatMs);
    }
    RepeatHeld();
}

void CQuorScrollbar::RepeatHeld() {
    State& s = *state_;
    if (!s.held || !(s.held->GetState() & StateDown)) return;
    // Page steps only while the cursor is still beyond the thumb.
    const int along = vertical_ ? s.cursor.y : s.cursor.x;
    // With the thumb at 300 to 350 and the cursor at 340, neither page direction is allowed, so
    // paging stops once the thumb reaches the cursor. Line steps ignore both flags.
    Step(along < s.thumbStart, along >= s.thumbEnd);
}

// Emits the current position, not the new one; how far a line or page goes is up to the receiver.
// Line steps stop at the ends of the range, while page steps depend only on the flags. With the
// thumb or nothing held, no signal is sent.
void CQuorScrollbar::Step(bool pageUpAllowed, bool pageDownAllowed) {
    switch (state_->heldRole) {
        case PartRole::LineUp:
            if (position_ > minimum_) Emit(ScrollLineUp, position_);
            break;
        case PartRole::LineDown:
            if (position_ < maximum_) Emit(ScrollLineDown, position_);
            break;
        case PartRole::PageUp:
            if (pageUpAllowed) Emit(ScrollPageUp, position_);
            break;
        case PartRole::PageDown:
            if (pageDownAllowed) Emit(ScrollPageDown, position_);
            break;
        default:
            break;
    }
}

}  // namespace QuorUI
