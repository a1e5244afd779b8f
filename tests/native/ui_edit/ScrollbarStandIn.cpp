// A minimal scrollbar for building the edit tests on a tree that does not
// carry the toolkit's scrollbar yet: it stores the scroll model and builds no
// parts. Compiled only when ui/core/QuorScrollbar.cpp is absent.
#include <algorithm>

#include "ui/core/QuorScrollbar.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

// Implements the scrollbar with nothing but its scroll model: SetScrollInfo stores the range, page
// and position, and GetScrollInfo hands them back. Timer and wheel input have no effect. A bar is
// either built from XML by FromTemplate or copied by CloneTemplate from a prototype that the
// manager looks up by id.
struct CQuorScrollbar::State {};

CQuorScrollbar::CQuorScrollbar() {
    SetKind(KindScrollbar);
}
CQuorScrollbar::~CQuorScrollbar() = default;

std::shared_ptr<CQuorScrollbar> CQuorScrollbar::FromTemplate(CSkinManager& manager, const CXMLAttribute& element) {
    auto bar = std::make_shared<CQuorScrollbar>();
    bar->SetManager(&manager);
    bar->ParseAttributes(element);
    return bar;
}

std::unique_ptr<CQuorScrollbar> CQuorScrollbar::CloneTemplate(CSkinManager& manager, int id) {
    const CQuorScrollbar* prototype = manager.FindScrollbarTemplate(id);
    if (!prototype) return nullptr;
    // Clone returns the base type, so ownership is released and taken up again under the derived
    // one.
    return std::unique_ptr<CQuorScrollbar>(static_cast<CQuorScrollbar*>(prototype->Clone().release()));
}

void CQuorScrollbar::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
}

std::unique_ptr<CQuorUIBase> CQuorScrollbar::Clone() const {
    auto copy = std::make_unique<CQuorScrollbar>();
    CopyBaseTo(*copy);
    // Range, page and position are not copied, so a clone starts with the default scroll model.
    copy->vertical_ = vertical_;
    return copy;
}

void CQuorScrollbar::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
}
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
    // Runs whatever the mask, since a new range can strand the old position. std::clamp needs
    // ordered limits, which the inner max ensures: with 10 to 5 the position becomes 10.
    position_ = std::clamp(position_, minimum_, std::max(minimum_, maximum_));
}

ScrollInfo CQuorScrollbar::GetScrollInfo(unsigned mask) const {
    // The mask is only passed through; all values are filled in regardless.
    return ScrollInfo{mask, minimum_, maximum_, page_, position_};
}

}  // namespace QuorUI
