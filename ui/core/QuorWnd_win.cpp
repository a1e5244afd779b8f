// Painting of the window root: a background surface prepared on every size
// change, copied under the children on every paint.
#include <windows.h>

#include <memory>

#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

// Rebuilds background_ from scratch at the current window size; the target is not used. Returns 0
// when the window is empty or the surface cannot be created, otherwise 1.
int CQuorWnd::PrepareBackground(UISurface& /*target*/) {
    const UIRect r = GetRect();
    if (r.IsEmpty()) return 0;
    if (!background_) background_ = std::make_shared<UISurface>();
    UISurface& bk = *background_;
    if (!bk.Create(r.Width(), r.Height())) return 0;
    // A shadow root stays transparent where nothing is drawn.
    if (GetKind() != KindShadowRoot) bk.Fill({0, 0, r.Width(), r.Height()}, GetBkColor());
    // Attributes are drawn in index order, later ones over earlier ones, until the first null.
    for (std::size_t n = 0; DrawAttribute* attribute = FindDrawAttribute(n); ++n) {
        switch (attribute->kind) {
            case DrawKind::Image:
                DrawImage(bk, static_cast<ImageAttribute&>(*attribute));
                break;
            case DrawKind::Text:
                DrawText(bk, static_cast<const TextAttribute&>(*attribute));
                break;
            case DrawKind::Roundrect:
                DrawRoundrect(bk, static_cast<const RoundrectAttribute&>(*attribute));
                break;
            case DrawKind::Line:
                DrawLine(bk, static_cast<const LineAttribute&>(*attribute));
                break;
        }
    }
    // Alpha over a skinned owner: the owner's picture under this window
    // shows through.
    HWND host = static_cast<HWND>(GetHost());
    HWND owner = host ? ::GetWindow(host, GW_OWNER) : nullptr;
    CQuorWnd* ownerRoot = owner ? GetSkinWindow(owner) : nullptr;
    // The owner's prepared background is blended over the finished picture, so a higher alpha
    // shows more of it. The owner's child controls are not part of that surface.
    if (GetAlpha() > 0 && ownerRoot && ownerRoot->background_ && ownerRoot->background_->IsValid()) {
        POINT mine{0, 0};
        POINT theirs{0, 0};
        ::ClientToScreen(host, &mine);
        ::ClientToScreen(owner, &theirs);
        UISurface under;
        if (under.Create(r.Width(), r.Height())) {
            // The distance between the two client origins is the source point: with this window's
            // origin at 300,200 on the screen and the owner's at 100,50, copying starts at
            // 200,150.
            under.Copy({0, 0, r.Width(), r.Height()}, *ownerRoot->background_,
                       {mine.x - theirs.x, mine.y - theirs.y});
            PixelBlend blend;
            // Converts percent to a byte: 40 gives 40 * 255 / 100 = 102, and 100 or more gives
            // 255.
            blend.alpha = GetAlpha() >= 100 ? 255 : static_cast<std::uint8_t>(GetAlpha() * 255 / 100);
            bk.DrawPixels({0, 0, r.Width(), r.Height()}, under, {0, 0, r.Width(), r.Height()}, blend);
        }
    }
    return 1;
}

// Paint compares only sizes and would miss a changed alpha, so an existing background is rebuilt
// here; a missing one is left to Paint.
void CQuorWnd::ApplyAlpha(int percent) {
    CQuorUIBase::ApplyAlpha(percent);
    UISurface none;
    if (background_) PrepareBackground(none);
}

void CQuorWnd::Paint(UISurface& target, const UIRect& update) {
    const UIRect r = GetRect();
    if (!IsVisible() || r.IsEmpty()) return;
    if (!background_ || !background_->IsValid() || background_->Width() != r.Width() ||
        background_->Height() != r.Height()) {
        PrepareBackground(target);
    }
    UIRect clip = Intersect(update, r);
    if (clip.IsEmpty()) return;
    // Without a valid background this copy is skipped, but the children are still painted.
    if (background_ && background_->IsValid()) target.Copy(clip, *background_, {clip.left, clip.top});
    PaintChildren(target, update);
}

}  // namespace QuorUI
