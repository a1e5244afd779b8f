// A scroll model without parts, linked only while the toolkit has no
// scrollbar of its own, so the list's logic can be tested meanwhile.
#include "ui/core/QuorScrollbar.h"

#include <algorithm>

namespace QuorUI {

// Keeps a range, a page and a position, and does no layout, timing or wheel handling.
// SetScrollInfo stores the values and GetScrollInfo hands them back. Both template functions
// return null, so no bar comes from a skin template here.
struct CQuorScrollbar::State {};

CQuorScrollbar::CQuorScrollbar() {
    SetKind(KindScrollbar);
}
CQuorScrollbar::~CQuorScrollbar() = default;

std::shared_ptr<CQuorScrollbar> CQuorScrollbar::FromTemplate(CSkinManager&, const CXMLAttribute&) {
    return nullptr;
}
std::unique_ptr<CQuorScrollbar> CQuorScrollbar::CloneTemplate(CSkinManager&, int) {
    return nullptr;
}
void CQuorScrollbar::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
}
std::unique_ptr<CQuorUIBase> CQuorScrollbar::Clone() const {
    auto copy = std::make_unique<CQuorScrollbar>();
    CopyBaseTo(*copy);
    return copy;
}
void CQuorScrollbar::LayoutChildren(unsigned, unsigned, unsigned) {}
void CQuorScrollbar::OnTimer(unsigned) {}
bool CQuorScrollbar::OnMouseWheel(unsigned, short, UIPoint) {
    return false;
}
void CQuorScrollbar::SetScrollInfo(const ScrollInfo& info) {
    if (info.mask & ScrollMaskRange) {
        minimum_ = info.minimum;
        maximum_ = info.maximum;
    }
    if (info.mask & ScrollMaskPage) page_ = info.page;
    if (info.mask & ScrollMaskPos) position_ = info.position;
    // Runs on every call, so a position of 200 becomes 50 when the range shrinks to 0..50. The
    // inner max keeps the upper bound from falling below the lower one, which std::clamp does not
    // allow.
    position_ = std::clamp(position_, minimum_, std::max(minimum_, maximum_));
}
ScrollInfo CQuorScrollbar::GetScrollInfo(unsigned mask) const {
    // The mask is passed back but filters nothing: all four values are filled in.
    return {mask, minimum_, maximum_, page_, position_};
}

}  // namespace QuorUI
