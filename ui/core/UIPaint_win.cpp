// Off-screen compositing of a control tree through the surface layer: every
// control draws into its own surface in its own coordinates, then copies the
// updated part into its parent's surface.
#include <memory>

#include "ui/core/AttributePainter.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinValues.h"

namespace QuorUI {

namespace {

// Resources of a control built without a manager: literal colours only.
class LiteralResources final : public ISkinResources {
public:
    CImage_UI* FindImage(std::wstring_view) override { return nullptr; }
    FontHandle FindFont(std::wstring_view) override { return nullptr; }
    UIColor ParseColor(std::wstring_view text) override { return text.empty() ? 0 : ParseRgbText(text); }
    std::wstring ResolveText(std::wstring_view text) override { return std::wstring(text); }
};

}  // namespace

void CQuorUIBase::Paint(UISurface& target, const UIRect& update) {
    if (!visible_ || rect_.IsEmpty()) return;
    UIRect clip = Intersect(update, rect_);
    if (clip.IsEmpty()) clip = rect_;

    if (!surface_) surface_ = std::make_shared<UISurface>();
    if (resized_ || !surface_->IsValid()) {
        if (!surface_->Create(rect_.Width(), rect_.Height())) return;
        resized_ = false;
    }
    UISurface& own = *surface_;

    const bool parentIsRoot = !parent_ || !parent_->parent_;
    const UIRect dest = parentIsRoot ? clip : clip.Offset(-parent_->rect_.left, -parent_->rect_.top);
    const UIRect source = clip.Offset(-rect_.left, -rect_.top);

    own.ClearClip();
    if (transparentBk_) {
        own.Copy(source, target, {dest.left, dest.top});
    } else {
        own.Fill(source, GetBkColor());
    }

    LiteralResources literal;
    std::unique_ptr<CSkinResourcesAdapter> adapter;
    if (manager_) adapter = std::make_unique<CSkinResourcesAdapter>(*manager_);
    ISkinResources& resources = adapter ? static_cast<ISkinResources&>(*adapter) : literal;
    PaintContext ctx{own,
                     resources,
                     {rect_.Width(), rect_.Height()},
                     alpha_,
                     {},
                     [this](const std::wstring& name) -> const TextAttribute* { return FindTextAttribute(name); }};
    own.SetClipRect(source);
    const std::wstring text = GetText();
    for (std::size_t n = 0; DrawAttribute* attribute = FindDrawAttribute(n); ++n) {
        DrawAttributeOfKind(ctx, *attribute, text);
    }
    own.ClearClip();

    PaintChildren(own, update);
    target.Copy(dest, own, {source.left, source.top});
}

void CQuorUIBase::PaintChildren(UISurface& surface, const UIRect& update) {
    const UIRect area = Intersect(update, rect_);
    for (auto& child : children_) {
        if (!child->IsVisible()) continue;
        if (Intersect(child->rect_, area).IsEmpty()) continue;
        child->Paint(surface, update);
    }
}

}  // namespace QuorUI
