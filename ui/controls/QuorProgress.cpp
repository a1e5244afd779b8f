/*
 * Shows a percentage as text and as the width of a filled image. SetPercent is where the number
 * takes effect: it stores the value, updates the text, then works out the image's rectangle from
 * the design rectangle and the frame's margins. Parsing, cloning and saving share one attribute
 * table that ties "percent" to that setter.
 */
#include "ui/controls/QuorProgress.h"

#include <string>

#include "ui/core/AttributeTable.h"

namespace QuorUI {

CQuorProgress::CQuorProgress() {
    SetKind(KindProgress);
}

const AttributeTable<CQuorProgress>& CQuorProgress::Attributes() {
    using B = CQuorProgress;
    using A = Attr<B>;
    static const AttributeTable<B> table{
        A::Set<&B::percent_, IntValue, &B::SetPercent>(L"percent", L"0"),
    };
    return table;
}

void CQuorProgress::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    // Read after the base, because SetPercent sizes the image from the draw attributes and design
    // rectangle it finds at that moment.
    Attributes().Read(*this, reader);
}

std::unique_ptr<CQuorUIBase> CQuorProgress::Clone() const {
    auto copy = std::make_unique<CQuorProgress>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    return copy;
}

void CQuorProgress::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

ImageAttribute* CQuorProgress::FindImage(const wchar_t* name) const {
    for (std::size_t n = 0; n < DrawAttributeCount(); ++n) {
        DrawAttribute* attribute = DrawAttributeAt(n);
        if (attribute->kind == DrawKind::Image && attribute->name == name)
            return static_cast<ImageAttribute*>(attribute);
    }
    return nullptr;
}

void CQuorProgress::SetPercent(int percent) {
    percent_ = percent;
    SetText(std::to_wstring(percent) + L"%");
    Margins margins;
    if (const ImageAttribute* frame = FindImage(L"frame")) margins = frame->margins;
    if (ImageAttribute* bar = FindImage(L"progress")) {
        const UIRect design = GetDesignRect();
        // Integer division truncates: a design width of 102, side margins of 1 and 50 percent give
        // 99 * 50 / 100 = 49, so right is 50 and the bar 49 wide.
        const int right = margins.left + (design.Width() - margins.left - margins.right - 1) * percent / 100;
        const int bottom = design.Height() - margins.bottom - 1;
        bar->left = margins.left;
        bar->top = margins.top;
        bar->width = right - margins.left;
        bar->height = bottom - margins.top;
        bar->visible = bar->width != 0;
    }
    Invalidate();
}

void CQuorProgress::DescribeAccessible(AccessibleFacts& facts) const {
    facts.hasValue = true;
    facts.value = std::to_wstring(percent_) + L"%";
    facts.states |= AccReadOnly;
}

}  // namespace QuorUI
