#include "ui/core/QuorFrame.h"
#include "ui/core/Dpi.h"

#include <iterator>

#include "ui/core/AttributeTable.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

namespace {

// The order must match the values of FrameEdge: IndexEdges fills edges_ by position in this array,
// and EdgeImage reads it by the enum value.
constexpr const wchar_t* kEdgeNames[4] = {L"top", L"left", L"bottom", L"right"};

}  // namespace

const AttributeTable<CQuorFrame>& CQuorFrame::Attributes() {
    using F = CQuorFrame;
    using A = Attr<F>;
    static const AttributeTable<F> table{
        A::Part<&F::borders_, &FrameBorders::left, IntValue>(L"leftwidth", L"0"),
        A::Part<&F::borders_, &FrameBorders::top, IntValue>(L"topheight", L"0"),
        A::Part<&F::borders_, &FrameBorders::right, IntValue>(L"rightwidth", L"0"),
        A::Part<&F::borders_, &FrameBorders::bottom, IntValue>(L"bottomheight", L"0"),
        A::Field<&F::sizeBand_, IntValue>(L"sizeband", L"0"),
    };
    return table;
}

CQuorFrame::CQuorFrame() {
    SetKind(KindFrame);
}

CQuorFrame::~CQuorFrame() = default;

void CQuorFrame::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    IndexEdges();
}

void CQuorFrame::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
}

// With an active "top" image at index 2 and an inactive one at 5, the top entry becomes {5, 2}. In
// the opposite order index 5 would serve both looks, so the inactive image has to come first only
// if it may be replaced.
void CQuorFrame::IndexEdges() {
    for (auto& e : edges_) e[0] = e[1] = -1;
    for (std::size_t i = 0; i < DrawAttributeCount(); ++i) {
        const DrawAttribute* a = DrawAttributeAt(i);
        if (a->kind != DrawKind::Image) continue;
        for (int edge = 0; edge < 4; ++edge) {
            if (a->name != kEdgeNames[edge]) continue;
            // Every edge image is the inactive look (the last one wins); one
            // drawn in the active state is the active look as well.
            edges_[edge][0] = static_cast<int>(i);
            if (a->stateMask & StateActive) edges_[edge][1] = static_cast<int>(i);
        }
    }
    // An edge without an active image shows its inactive one in both looks. An edge without images
    // stays at -1, which EdgeImage turns into null.
    for (auto& e : edges_) {
        if (e[1] < 0) e[1] = e[0];
        if (e[0] < 0) e[0] = e[1];
    }
}

ImageAttribute* CQuorFrame::EdgeImage(FrameEdge edge, bool active) const {
    const int index = edges_[static_cast<int>(edge)][active ? 1 : 0];
    return index < 0 ? nullptr : static_cast<ImageAttribute*>(DrawAttributeAt(static_cast<std::size_t>(index)));
}

// The left and right strips run the full height and own the corners; top and bottom fit between
// them. The top height comes from the active image whichever look is drawn, and from the border
// width if that image is missing or has no height.
UIRect CQuorFrame::EdgeRect(FrameEdge edge, UISize window) const {
    const FrameBorders& b = borders_;
    const int w = window.cx;
    const int h = window.cy;
    switch (edge) {
        case FrameEdge::Top: {
            const ImageAttribute* image = EdgeImage(FrameEdge::Top, true);
            const int height = image && image->height >= 1 ? image->height : b.top;
            return {b.left, 0, w - b.right, height};
        }
        case FrameEdge::Left:
            return {0, 0, b.left, h};
        case FrameEdge::Bottom:
            return {b.left, h - b.bottom, w - b.right, h};
        case FrameEdge::Right:
            return {w - b.right, 0, w, h};
    }
    return {};
}

std::unique_ptr<CQuorUIBase> CQuorFrame::Clone() const {
    auto copy = std::make_unique<CQuorFrame>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    copy->rawCaption_ = rawCaption_;
    copy->captionMode_ = captionMode_;
    // Indexes the copy's own draw attributes, so it has to follow CopyBaseTo. The background is
    // not copied.
    copy->IndexEdges();
    return copy;
}

void CQuorFrame::SetParent(CQuorUIBase* parent) {
    // The parent check keeps the handover from happening twice. Afterwards the caller must no
    // longer own the frame, or it would be deleted twice.
    if (!parent || parent->GetKind() != KindWindow || GetParent()) return;
    // A parentless frame is heap-allocated; the window takes it over.
    static_cast<CQuorWnd*>(parent)->SetFrame(std::unique_ptr<CQuorFrame>(this));
}

std::optional<std::wstring> CQuorFrame::TakeWindowText(const std::wstring& windowText) {
    CQuorUIBase* title = FindChild(L"syswintitle");
    if (!title) return std::nullopt;
    // "@name" is a reference, while a lone "@" and "@@name" are plain text.
    const bool reference = windowText.size() > 1 && windowText[0] == L'@' && windowText[1] != L'@';
    if (reference) {
        rawCaption_ = windowText;
        captionMode_ = 1;
        title->SetText(windowText);
        return title->GetText();
    }
    // Writing the resolved text back to the window can bring it here again. Stopping on equal text
    // keeps captionMode_ at 1 instead of treating the caption as plain.
    if (windowText == title->GetText()) return std::nullopt;
    captionMode_ = 0;
    title->SetText(windowText);
    return std::nullopt;
}

void CQuorFrame::OnDpiChanged(int from, int to) {
    RescaleLengths(from, to, borders_.left, borders_.top, borders_.right, borders_.bottom);
    background_.reset();
}

}  // namespace QuorUI
