/*
 * Reads, saves and clones the group box's font attribute through one table, each time after the
 * base class has done its part.
 */
#include "ui/controls/QuorGroupBox.h"
#include "ui/core/AttributeTable.h"

namespace QuorUI {

CQuorGroupBox::CQuorGroupBox() {
    SetKind(KindGroupBox);
}

const AttributeTable<CQuorGroupBox>& CQuorGroupBox::Attributes() {
    using A = Attr<CQuorGroupBox>;
    static const AttributeTable<CQuorGroupBox> table{
        A::Field<&CQuorGroupBox::font_, TextValue>(L"font", L""),
    };
    return table;
}

void CQuorGroupBox::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
}

void CQuorGroupBox::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

std::unique_ptr<CQuorUIBase> CQuorGroupBox::Clone() const {
    auto copy = std::make_unique<CQuorGroupBox>();
    CopyBaseTo(*copy);
    // The drawing surface is not copied: a clone makes its own at its first paint.
    Attributes().Copy(*this, *copy);
    return copy;
}

}  // namespace QuorUI
