#include <memory>

#include "ui/controls/QuorGroupBox.h"
#include "ui/core/AttributePainter.h"
#include "ui/core/Dpi.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/Surface.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

// The title's colour when the box has no text attribute to take it from.
constexpr UIColor kDefaultTitleColor = MakeColor(51, 51, 51);

}  // namespace

void CQuorGroupBox::Paint(UISurface& target, const UIRect& update) {
    const UIRect rect = GetRect();
    if (!IsVisible() || rect.IsEmpty() || !GetManager()) {
        if (!GetManager()) CQuorUIBase::Paint(target, update);
        return;
    }
    UIRect clip = Intersect(update, rect);
    if (clip.IsEmpty()) clip = rect;
    if (!surface_) surface_ = std::make_shared<UISurface>();
    if (!surface_->IsValid() || surface_->Width() != rect.Width() || surface_->Height() != rect.Height()) {
        if (!surface_->Create(rect.Width(), rect.Height())) return;
    }
    UISurface& own = *surface_;
    const CQuorUIBase* parent = GetParent();
    const bool parentIsRoot = !parent || !parent->GetParent();
    const UIRect dest = parentIsRoot ? clip : clip.Offset(-parent->GetRect().left, -parent->GetRect().top);
    const UIRect source = clip.Offset(-rect.left, -rect.top);

    own.ClearClip();
    if (GetTransparentBk()) {
        own.Copy(source, target, {dest.left, dest.top});
    } else {
        own.Fill(source, GetBkColor());
    }
    own.SetClipRect(source);

    CSkinResourcesAdapter resources(*GetManager());
    const FontHandle font = resources.FindFont(font_, GetDpi());
    const std::wstring text = GetText();
    const UISize extent = text.empty() ? UISize{0, own.Metrics(font).height} : own.TextExtent(text, font);
    const int indent = ScaleToDpi(kTitleIndent, GetDpi());
    const UIRect band{indent, 0, indent + extent.cx, extent.cy};
    UIColor color = kDefaultTitleColor;
    for (std::size_t i = 0; i < DrawAttributeCount(); ++i) {
        const DrawAttribute* a = DrawAttributeAt(i);
        if (a->kind == DrawKind::Text) {
            color = resources.ParseColor(static_cast<const TextAttribute*>(a)->textColor);
            break;
        }
    }
    TextFormat format;
    format.horz = HAlign::Center;
    format.vert = VAlign::Center;
    if (!text.empty()) own.Text(band, text, format, font, color);

    // The box runs behind the title: everything but the band.
    own.ExcludeClip(band);
    if (DrawAttribute* first = DrawAttributeAt(0); first && first->kind == DrawKind::Image) {
        auto& box = *static_cast<ImageAttribute*>(first);
        const UIRect boxRect{0, extent.cy / 2 - 2, rect.Width(), rect.Height()};
        DrawImageAttribute(own, resources, boxRect, box, box.transparent, GetAlpha());
    }
    own.ClearClip();

    PaintChildren(own, update);
    target.Copy(dest, own, {source.left, source.top});
}

}  // namespace QuorUI
