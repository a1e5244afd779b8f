#include "ui/controls/QuorCanvas.h"

namespace QuorUI {

CQuorCanvas::CQuorCanvas() = default;

CQuorCanvas::~CQuorCanvas() = default;

void CQuorCanvas::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    outDraw_ = reader.GetBool(L"outdraw", false);
}

std::unique_ptr<CQuorUIBase> CQuorCanvas::Clone() const {
    auto copy = std::make_unique<CQuorCanvas>();
    CopyBaseTo(*copy);
    copy->outDraw_ = outDraw_;
    return copy;
}

void CQuorCanvas::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    CQuorUIBase::LayoutChildren(type, cx, cy);
    FitCanvas();
}

}  // namespace QuorUI
