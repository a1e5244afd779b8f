/*
 * Forwards drawing calls to the surface, supplying the currently selected font, pen and brush. The
 * Select calls and SetBkColor return what was set before, so a caller can put it back after
 * drawing. The selections live in the canvas and not in the surface, so they survive a Resize.
 */
#include "ui/core/Canvas.h"

#include <utility>

#include "ui/core/DrawLayout.h"
#include "ui/core/Image.h"

namespace QuorUI {

// The platform font is made from desc_, since the parameter has already been moved from. This
// relies on desc_ being declared before font_, because members are initialised in declaration
// order.
CUIFont::CUIFont(std::wstring id, FontDesc desc, bool system)
    : id_(std::move(id)), desc_(std::move(desc)), system_(system), font_(std::make_shared<NativeFont>(desc_)) {}

bool CUICanvas::Resize(int width, int height) {
    // An unchanged size keeps the pixels already drawn, so a caller that needs a blank surface
    // must clear it.
    if (surface_.IsValid() && surface_.Width() == width && surface_.Height() == height) return true;
    return surface_.Create(width, height);
}

void CUICanvas::SetClipRect(const UIRect& r) {
    surface_.SetClipRect(r);
}

void CUICanvas::ExcludeClip(const UIRect& r) {
    surface_.ExcludeClip(r);
}

void CUICanvas::Blit(const UIRect& dst, const CUICanvas& src, UIPoint srcPt) {
    surface_.Copy(dst, src.surface_, srcPt);
}

void CUICanvas::Line(int x1, int y1, int x2, int y2) {
    surface_.Line(x1, y1, x2, y2, PenDesc{pen_.style, pen_.width, pen_.color});
}

void CUICanvas::RoundRect(const UIRect& r, int cornerWidth, int cornerHeight, bool fill) {
    const UIColor fillColor = brush_.color;
    // Filling needs both the caller's flag and a solid brush; otherwise null is passed in place of
    // a fill colour.
    const bool filled = fill && brush_.style == CUIBrush::Solid;
    surface_.RoundRect(r, cornerWidth, cornerHeight, PenDesc{pen_.style, pen_.width, pen_.color},
                       filled ? &fillColor : nullptr);
}

void CUICanvas::TextAt(int x, int y, std::wstring_view text) {
    surface_.TextAt(x, y, text, font_.Handle(), pen_.color);
}

void CUICanvas::TextIn(const UIRect& r, std::wstring_view text, const TextFormat& format) {
    surface_.Text(r, text, format, font_.Handle(), pen_.color);
}

void CUICanvas::DrawImage(const UIRect& dst, const CImage_UI& image, const UIRect& src) {
    if (image.IsEmpty()) return;
    // A null source rectangle stands for the whole image.
    const UIRect from = src.IsNull() ? UIRect{0, 0, image.GetWidth(), image.GetHeight()} : src;
    // When no piece comes back, nothing is drawn.
    if (const auto piece = NormalPiece(from, dst))
        surface_.DrawPixels(piece->dst, image.Surface(), piece->src, PixelBlend{});
}

void CUICanvas::Fill(const UIRect& r, UIColor color) {
    surface_.Fill(r, color);
}

UIColor CUICanvas::SetBkColor(UIColor color) {
    return std::exchange(bkColor_, color);
}

CUIFont CUICanvas::SelectFont(const CUIFont& font) {
    return std::exchange(font_, font);
}

CUIPen CUICanvas::SelectPen(const CUIPen& pen) {
    return std::exchange(pen_, pen);
}

CUIBrush CUICanvas::SelectBrush(const CUIBrush& brush) {
    return std::exchange(brush_, brush);
}

UISize CUICanvas::TextExtent(std::wstring_view text) const {
    return surface_.TextExtent(text, font_.Handle());
}

TextMetricsInfo CUICanvas::TextMetrics() const {
    return surface_.Metrics(font_.Handle());
}

void CUICanvas::Invert(const UIRect& r) {
    surface_.Invert(r);
}

}  // namespace QuorUI
