// Off-screen compositing of a control tree through the surface layer: every
// control draws into its own surface in its own coordinates, then copies the
// updated part into its parent's surface.
#include <memory>
#include <optional>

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
    // Every lookup has a defined answer here, so the drawing code needs no separate path for a
    // control without a manager: no image and no font are null, empty colour text is 0 (black),
    // and text comes back exactly as written.
    CImage_UI* FindImage(std::wstring_view) override { return nullptr; }
    FontHandle FindFont(std::wstring_view) override { return nullptr; }
    UIColor ParseColor(std::wstring_view text) override { return text.empty() ? 0 : ParseRgbText(text); }
    std::wstring ResolveText(std::wstring_view text) override { return std::wstring(text); }
};

// Resources and context for drawing this control's attributes into a surface.
class AttributeDrawing {
public:
    // The lookup of named text attributes captures the control by reference, so this object must
    // not outlive the control. Callers make one on the stack for a single draw call.
    AttributeDrawing(const CQuorUIBase& control, UISurface& target, CSkinManager* manager, bool wantCursor = false)
        : ctx_{target,
               Resources(manager),
               {control.GetRect().Width(), control.GetRect().Height()},
               control.GetAlpha(),
               wantCursor ? CursorOver(control) : UIPoint{-1, -1},
               [&control](const std::wstring& name) -> const TextAttribute* { return control.FindTextAttribute(name); },
               control.GetKind() == KindButton || (!control.GetRawText().empty() && control.GetRawText()[0] == L'@'),
               ColourPlaceOf(control)} {}
    const PaintContext& Context() const { return ctx_; }

private:
    ISkinResources& Resources(CSkinManager* manager) {
        if (manager == nullptr) return literal_;
        adapter_.emplace(*manager);
        return *adapter_;
    }
    // The cursor in the control's own coordinates: at client (120, 45) over a control whose corner
    // is (100, 40) it is (20, 5). Without a host, or when the host reports both coordinates
    // negative, the point stays negative and is not shifted, since subtracting the corner would
    // make up a position.
    static UIPoint CursorOver(const CQuorUIBase& control) {
        if (control.GetHost() == nullptr) return {-1, -1};
        const UIPoint p = HostBridge().CursorInClient(control.GetHost());
        if (p.x < 0 && p.y < 0) return p;
        return {p.x - control.GetRect().left, p.y - control.GetRect().top};
    }

    // These two are declared before ctx_ because members are built in declaration order: ctx_'s
    // initialiser calls Resources(), which hands out literal_ or fills adapter_.
    LiteralResources literal_;
    // In place: a paint makes one of these per draw attribute.
    std::optional<CSkinResourcesAdapter> adapter_;
    PaintContext ctx_;
};

// Where a control's rectangle lies in its parent's surface: parent
// coordinates, except under the root, whose children draw straight into the
// window's back buffer in client coordinates.
UIRect InParentSurface(const CQuorUIBase& control, const UIRect& rect) {
    const CQuorUIBase* parent = control.GetParent();
    if (parent == nullptr || parent->GetParent() == nullptr) return rect;
    // With a parent at (80, 40), a rectangle {120, 60, 150, 80} becomes {40, 20, 70, 40}.
    return rect.Offset(-parent->GetRect().left, -parent->GetRect().top);
}

}  // namespace

// Composes the control in its own surface (background, attributes, then children) and copies the
// result to `target` last. `update` is in client coordinates, like rect_, at every depth of the
// tree.
void CQuorUIBase::Paint(UISurface& target, const UIRect& update) {
    if (!visible_ || rect_.IsEmpty()) return;
    UIRect clip = Intersect(update, rect_);
    // An update that misses the control repaints all of it, so a caller that wants untouched
    // controls left alone must test for overlap first, as PaintChildren does.
    if (clip.IsEmpty()) clip = rect_;

    if (!surface_) surface_ = std::make_shared<UISurface>();
    if (resized_ || !surface_->IsValid()) {
        // On failure resized_ is left as it was, so the next paint tries to create the surface
        // again.
        if (!surface_->Create(rect_.Width(), rect_.Height())) return;
        resized_ = false;
    }
    UISurface& own = *surface_;

    const UIRect dest = InParentSurface(*this, clip);
    // The same area in two coordinate systems: `dest` in the parent's surface, `source` in this
    // one. For a control at (100, 50) and a clip of {120, 60, 150, 80}, `source` is {20, 10, 50,
    // 30}.
    const UIRect source = clip.Offset(-rect_.left, -rect_.top);

    own.ClearClip();
    // A transparent control starts from what the target already holds at its place, so the parent
    // and any siblings below it must have been drawn there before.
    if (transparentBk_) {
        own.Copy(source, target, {dest.left, dest.top});
    } else {
        own.Fill(source, GetBkColor());
    }

    // Attributes draw with the whole control in mind; the clip keeps them inside the part whose
    // background was just renewed. Outside it they would be drawn a second time over their own
    // earlier pixels.
    own.SetClipRect(source);
    // Attributes are drawn by rising index until the first null, so a later one covers an earlier
    // one.
    for (std::size_t n = 0; DrawAttribute* attribute = FindDrawAttribute(n); ++n) {
        switch (attribute->kind) {
            case DrawKind::Image:
                DrawImage(own, static_cast<ImageAttribute&>(*attribute));
                break;
            case DrawKind::Text:
                DrawText(own, static_cast<const TextAttribute&>(*attribute));
                break;
            case DrawKind::Roundrect:
                DrawRoundrect(own, static_cast<const RoundrectAttribute&>(*attribute));
                break;
            case DrawKind::Line:
                DrawLine(own, static_cast<const LineAttribute&>(*attribute));
                break;
        }
    }
    // The children copy themselves into this surface next and work out their own clips.
    own.ClearClip();

    PaintChildren(own, update);
    target.Copy(dest, own, {source.left, source.top});
}

void CQuorUIBase::DrawImage(UISurface& target, ImageAttribute& attribute) {
    // Only the image of the "moving" state follows the cursor: asking the
    // window system for the cursor costs a round trip, so only then.
    AttributeDrawing drawing(*this, target, manager_, attribute.stateMask == StateMoving);
    // Qualified, because inside the class the plain name finds the member function and not the
    // free drawing function.
    QuorUI::DrawImage(drawing.Context(), attribute);
}

void CQuorUIBase::DrawText(UISurface& target, const TextAttribute& attribute) {
    AttributeDrawing drawing(*this, target, manager_);
    DrawControlText(drawing.Context(), attribute, GetText());
}

void CQuorUIBase::DrawRoundrect(UISurface& target, const RoundrectAttribute& attribute) {
    AttributeDrawing drawing(*this, target, manager_);
    QuorUI::DrawRoundrect(drawing.Context(), attribute);
}

void CQuorUIBase::DrawLine(UISurface& target, const LineAttribute& attribute) {
    AttributeDrawing drawing(*this, target, manager_);
    QuorUI::DrawLine(drawing.Context(), attribute);
}

// Draws the control alone, outside a paint of its parent. The parent's pixels go in first, because
// a transparent control would otherwise be composed over its own previous image in `target`.
void CQuorUIBase::Repaint(UISurface& target) {
    CopyParentBackground(target);
    Paint(target, rect_);
}

// `rect` is in the parent surface's coordinates and lands at the target's origin: {30, 10, 80, 40}
// fills {0, 0, 50, 30}. Without a valid parent surface the target is left unchanged.
void CQuorUIBase::CopyParentSurface(UISurface& target, const UIRect& rect) {
    if (parent_ == nullptr || parent_->surface_ == nullptr || !parent_->surface_->IsValid()) return;
    target.Copy({0, 0, rect.Width(), rect.Height()}, *parent_->surface_, {rect.left, rect.top});
}

// Reads and writes at the same place, so `target` must use the coordinates of the parent's
// surface.
void CQuorUIBase::CopyParentBackground(UISurface& target) {
    if (parent_ == nullptr || parent_->surface_ == nullptr || !parent_->surface_->IsValid()) return;
    const UIRect place = InParentSurface(*this, rect_);
    target.Copy(place, *parent_->surface_, {place.left, place.top});
}

void CQuorUIBase::CopySurface(UISurface& target, const UIRect& rect) {
    if (surface_ == nullptr || !surface_->IsValid()) return;
    target.Copy({0, 0, rect.Width(), rect.Height()}, *surface_, {rect.left, rect.top});
}

void CQuorUIBase::BlendSurface(UISurface& target, const UIRect& rect, int percent) {
    if (surface_ == nullptr || !surface_->IsValid()) return;
    // Percent becomes an alpha, rounded down: 50 gives 127. Zero or less draws nothing and
    // anything above 254 is a plain copy, so the value cast to a byte below is from 1 to 254.
    const int factor = static_cast<int>(percent * 2.55);
    if (factor <= 0) return;
    if (factor > 254) {
        CopySurface(target, rect);
        return;
    }
    PixelBlend blend;
    blend.alpha = static_cast<std::uint8_t>(factor);
    target.DrawPixels({0, 0, rect.Width(), rect.Height()}, *surface_, rect, blend);
}

void CQuorUIBase::PaintChildren(UISurface& surface, const UIRect& update) {
    const UIRect area = Intersect(update, rect_);
    for (auto& child : children_) {
        if (!child->IsVisible()) continue;
        // Skipping is needed for more than speed: Paint takes an update that misses a control as a
        // request to paint the whole of it.
        if (Intersect(child->rect_, area).IsEmpty()) continue;
        child->Paint(surface, update);
    }
}

}  // namespace QuorUI
