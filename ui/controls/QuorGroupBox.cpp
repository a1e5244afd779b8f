#include "ui/controls/QuorGroupBox.h"

namespace QuorUI {

CQuorGroupBox::CQuorGroupBox() {
    SetKind(KindGroupBox);
}

void CQuorGroupBox::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    font_ = reader.GetString(L"font");
}

std::unique_ptr<CQuorUIBase> CQuorGroupBox::Clone() const {
    auto copy = std::make_unique<CQuorGroupBox>();
    CopyBaseTo(*copy);
    copy->font_ = font_;
    return copy;
}

}  // namespace QuorUI
