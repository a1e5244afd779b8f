/*
 * Adds the outdraw attribute to the common control and refits the canvas after every layout.
 * Reading, saving and cloning each do the base part first and then use the one attribute table.
 */
#include "ui/controls/QuorCanvas.h"
#include "ui/core/AttributeTable.h"

namespace QuorUI {

CQuorCanvas::CQuorCanvas() = default;

CQuorCanvas::~CQuorCanvas() = default;

const AttributeTable<CQuorCanvas>& CQuorCanvas::Attributes() {
    using A = Attr<CQuorCanvas>;
    static const AttributeTable<CQuorCanvas> table{
        A::Field<&CQuorCanvas::outDraw_, BoolValue>(L"outdraw", L"false"),
    };
    return table;
}

void CQuorCanvas::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

void CQuorCanvas::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorCanvas::Clone() const {
    auto copy = std::make_unique<CQuorCanvas>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    return copy;
}

void CQuorCanvas::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
    // Comes after the base call so that the fit starts from the finished layout.
    FitCanvas();
}

}  // namespace QuorUI
