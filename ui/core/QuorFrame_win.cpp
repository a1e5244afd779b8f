// Painting of a window frame: edges and images into a window-sized
// background, then the caption buttons, icon and title over it.
#include <windows.h>

#include <memory>

#include "ui/core/AttributePainter.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/Surface.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

void DrawFrameImages(CQuorFrame& frame, UISurface& target, UISize size, bool active) {
    CSkinManager* manager = frame.GetManager();
    target.Fill({0, 0, size.cx, size.cy}, frame.GetBkColor());
    if (!manager) return;
    CSkinResourcesAdapter resources(*manager);
    constexpr FrameEdge edges[] = {FrameEdge::Top, FrameEdge::Left, FrameEdge::Bottom, FrameEdge::Right};
    for (FrameEdge edge : edges) {
        ImageAttribute* image = frame.EdgeImage(edge, active);
        if (!image) continue;
        const UIRect dst = frame.EdgeRect(edge, size);
        ColourPlace border;
        border.background = true;
        if (!dst.IsEmpty())
            DrawImageAttribute(target, resources, dst, *image, image->transparent, image->alpha, border);
    }
    for (std::size_t n = 0; DrawAttribute* attribute = frame.FindDrawAttribute(n); ++n) {
        if (attribute->kind != DrawKind::Image) continue;
        if (attribute->name == L"top" || attribute->name == L"left" || attribute->name == L"bottom" ||
            attribute->name == L"right") {
            continue;
        }
        frame.DrawImage(target, static_cast<ImageAttribute&>(*attribute));
    }
}

// The window's small icon at the "syswinicon" child.
void DrawWindowIcon(const CQuorFrame& frame, UISurface& target) {
    const CQuorUIBase* icon = frame.FindChild(L"syswinicon");
    HWND hwnd = static_cast<HWND>(frame.GetHost());
    if (!icon || !icon->IsVisible() || !hwnd || !target.NativeDC()) return;
    // The window's own small icon comes first, then the one of its window class. If neither
    // exists, nothing is drawn.
    auto handle = reinterpret_cast<HICON>(::SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!handle) handle = reinterpret_cast<HICON>(::GetClassLongPtrW(hwnd, GCLP_HICONSM));
    if (!handle) return;
    const UIRect r = icon->GetRect();
    ::DrawIconEx(static_cast<HDC>(target.NativeDC()), r.left, r.top, handle, ::GetSystemMetrics(SM_CXSMICON),
                 ::GetSystemMetrics(SM_CYSMICON), 0, nullptr, DI_NORMAL);
}

}  // namespace

// Draws into the cached background_ and leaves the target alone. The cache always holds the active
// look. Returns 0 when the frame is empty or the surface can't be created.
int CQuorFrame::PrepareBackground(UISurface& /*target*/) {
    const UIRect r = GetRect();
    if (r.IsEmpty()) return 0;
    if (!background_) background_ = std::make_shared<UISurface>();
    if (!background_->Create(r.Width(), r.Height())) return 0;
    DrawFrameImages(*this, *background_, {r.Width(), r.Height()}, true);
    return 1;
}

void CQuorFrame::Paint(UISurface& target, const UIRect& update) {
    const UIRect r = GetRect();
    if (!IsVisible() || r.IsEmpty()) return;
    // The cache is rebuilt here only when it is missing, invalid or of another size. After any
    // other change to the look, PrepareBackground has to be called for it to show.
    if (!background_ || !background_->IsValid() || background_->Width() != r.Width() ||
        background_->Height() != r.Height()) {
        PrepareBackground(target);
    }
    const UIRect clip = Intersect(update, r);
    if (clip.IsEmpty()) return;
    // Source and destination use the same point, which lines up because the frame is laid out from
    // the window's origin.
    if (background_ && background_->IsValid()) target.Copy(clip, *background_, {clip.left, clip.top});
    PaintChildren(target, update);
    DrawWindowIcon(*this, target);
}

void CQuorFrame::Render(UISurface& target, bool active) {
    const UIRect r = GetRect();
    if (r.IsEmpty()) return;
    if (active) {
        Paint(target, r);
        return;
    }
    // The inactive look goes straight into the target, past the cache, so that a later Paint still
    // finds the active edges there.
    DrawFrameImages(*this, target, {r.Width(), r.Height()}, false);
    PaintChildren(target, r);
    DrawWindowIcon(*this, target);
}

}  // namespace QuorUI
