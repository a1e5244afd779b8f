#include "ui/core/AttributePainter.h"

#include <algorithm>
#include <vector>

#include "ui/core/Dpi.h"
#include "ui/core/DrawLayout.h"
#include "ui/core/Image.h"
#include "ui/core/TextMarkup.h"

namespace QuorUI {

namespace {

int DrawInMode(const CImage_UI& image, UISurface& target, const UIRect& dst, const UIRect& src, PaintMode mode,
               bool transparent, std::uint8_t alpha) {
    switch (mode) {
        case PaintMode::Normal:
            return image.DrawNormal(target, dst, src, transparent, alpha);
        case PaintMode::Tiles:
            return image.DrawTiles(target, dst, src, transparent, alpha);
        default:
            return image.DrawStretch(target, dst, src, transparent, alpha);
    }
}

// The picture name goes through ResolveText before the lookup, and an empty image counts as
// missing, so callers need only test for null.
CImage_UI* ResolveImage(ISkinResources& resources, const ImageAttribute& attribute) {
    CImage_UI* image = resources.FindImage(resources.ResolveText(attribute.picfile));
    return image != nullptr && !image->IsEmpty() ? image : nullptr;
}

// The result is stored in the attribute, so later draws find the rectangle already set; this is
// why the image functions take the attribute non-const.
void FillWholeSource(ImageAttribute& attribute, const CImage_UI& image) {
    if (attribute.rectpos.IsNull()) attribute.rectpos = {0, 0, image.GetWidth(), image.GetHeight()};
}

TextFormat FormatOf(const TextAttribute& a) {
    TextFormat f;
    f.horz = a.horzAlign;
    f.vert = a.vertAlign;
    f.singleLine = a.singleLine;
    f.ellipsis = a.ellipsis;
    return f;
}

// Character by character with extra space between rows.
void DrawSpacedRows(UISurface& target, const UIRect& r, std::wstring_view text, FontHandle font, UIColor color,
                    int rowSpace) {
    std::vector<int> widths;
    widths.reserve(text.size());
    // Each character is measured alone; a newline gets width 0 but keeps its entry, so that
    // widths, cells and text share one index.
    for (wchar_t c : text) widths.push_back(c == L'\n' ? 0 : target.TextExtent(std::wstring_view(&c, 1), font).cx);
    const int charHeight = target.Metrics(font).height;
    const auto cells = CharacterCells(widths, text, r, charHeight, rowSpace);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (text[i] != L'\n') target.TextAt(cells[i].left, cells[i].top, text.substr(i, 1), font, color);
    }
}

}  // namespace

bool DrawImageAttribute(UISurface& target, ISkinResources& resources, const UIRect& dst, ImageAttribute& attribute,
                        bool transparent, int alphaPercent, const ColourPlace& place) {
    const Margins& m = attribute.margins;
    if (!place.keep && HighContrastOn() && (place.background || (m.left | m.top | m.right | m.bottom) != 0)) {
        const UIColor line = ContrastColour(L"", ColourUse::Line, place, 0);
        const UIColor face = ContrastColour(L"", ColourUse::Fill, place, 0);
        target.RoundRect(dst, 0, 0, PenDesc{0, place.hot ? 2 : 1, line}, place.onButton ? &face : nullptr);
        return true;
    }
    CImage_UI* image = ResolveImage(resources, attribute);
    if (image == nullptr) return false;
    FillWholeSource(attribute, *image);
    const std::uint8_t alpha = ImageAlphaByte(alphaPercent);
    // At another DPI the image made for it, its source rectangle and cut
    // with it: corners stay 1:1 in that image's pixels.
    const int dpi = attribute.dpi;
    const CImage_UI* drawn = dpi == kBaseDpi ? image : image->AtDpi(dpi);
    if (drawn == nullptr) return false;
    const UIRect src = RescaleRect(attribute.rectpos, kBaseDpi, dpi);
    const Margins cut{ScaleToDpi(m.left, dpi), ScaleToDpi(m.top, dpi), ScaleToDpi(m.right, dpi),
                      ScaleToDpi(m.bottom, dpi)};
    for (const auto& piece : NinePartCut(src, dst, cut, attribute.onlyBorder)) {
        DrawInMode(*drawn, target, piece.dst, piece.src, piece.corner ? PaintMode::Normal : attribute.paintMode,
                   transparent, alpha);
    }
    return true;
}

bool DrawImage(const PaintContext& ctx, ImageAttribute& attribute) {
    const UIRect placement =
        PlacementRect(ctx.controlSize, attribute.left, attribute.top, attribute.width, attribute.height);
    if (attribute.stateMask != StateMoving) {
        ColourPlace place = ctx.place;
        place.background = place.field && placement == UIRect{0, 0, ctx.controlSize.cx, ctx.controlSize.cy};
        return DrawImageAttribute(ctx.target, ctx.resources, placement, attribute, attribute.transparent,
                                  ctx.controlAlpha, place);
    }
    CImage_UI* image = ResolveImage(ctx.resources, attribute);
    if (image == nullptr) return false;
    FillWholeSource(attribute, *image);
    if (const auto piece = CursorFollowPiece(attribute.rectpos, placement, ctx.cursor.x)) {
        image->DrawStretch(ctx.target, piece->dst, piece->src, attribute.transparent, ImageAlphaByte(attribute.alpha));
    }
    return true;
}

namespace {

// What a run does: draw, draw and measure (a mark-up's next piece starts at
// the end of this one), or measure only (a static's fit and its clipping).
enum class RunMode { Draw, DrawAndMeasure, Measure };

// One run; the end point only when it measures (a control's paint never
// reads it).
UIPoint DrawRun(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text, int startX,
                RunMode mode) {
    FontHandle font = ctx.resources.FindFont(attribute.font, attribute.dpi);
    if (mode != RunMode::Measure) {
        UIRect r = PlacementRect(ctx.controlSize, attribute.left, attribute.top, attribute.width, attribute.height);
        r.left += startX;
        const UIColor color = ContrastColour(attribute.textColor, ColourUse::Text, ctx.place,
                                             ctx.resources.ParseColor(attribute.textColor));
        TextFormat format = FormatOf(attribute);
        format.prefix = ctx.accessKeys;
        const auto glow = attribute.light ? ctx.target.GlowText(r, text, format, font, color, attribute.glowSize)
                                          : UISurface::GlowResult::Unavailable;
        if (glow == UISurface::GlowResult::Failed) return {0, 0};
        if (glow == UISurface::GlowResult::Unavailable) {
            if (attribute.rowSpace > 0 && !attribute.singleLine) {
                DrawSpacedRows(ctx.target, r, text, font, color, attribute.rowSpace);
            } else {
                ctx.target.Text(r, text, format, font, color);
            }
        }
    }
    if (mode == RunMode::Draw) return {0, 0};
    const UISize extent = ctx.target.TextExtent(text, font);
    return {startX + attribute.left + extent.cx, attribute.top + extent.cy};
}

UIPoint DrawAttributeText(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text,
                          RunMode mode) {
    if (!attribute.richText) return DrawRun(ctx, attribute, text, 0, mode);
    const MarkupResult markup = ParseMarkup(text);
    // Invalid mark-up draws nothing and measures as (0, 0), whereas text found to be plain is
    // treated as one ordinary run.
    if (markup.kind == MarkupResult::Kind::Invalid) return {0, 0};
    if (markup.kind == MarkupResult::Kind::Plain) return DrawRun(ctx, attribute, text, 0, mode);
    UIPoint end{0, 0};
    for (const auto& piece : markup.pieces) {
        const TextAttribute* with = &attribute;
        if (piece.kind == MarkupPiece::Kind::Font) {
            with = ctx.findTextAttribute ? ctx.findTextAttribute(piece.fontAttribute) : nullptr;
            // A piece whose font attribute cannot be found is skipped; end stays put, so the next
            // piece takes its place.
            if (with == nullptr) continue;
        }
        // Even a pure Draw must measure here, since the next piece starts at this one's end x.
        const UIPoint pieceEnd =
            DrawRun(ctx, *with, piece.text, end.x, mode == RunMode::Measure ? mode : RunMode::DrawAndMeasure);
        // x is replaced because it already includes the start, while y keeps the maximum. With
        // left 0, pieces 40x12 and 20x16 end at (40, 12) and then (60, 16).
        end = {pieceEnd.x, std::max(end.y, pieceEnd.y)};
    }
    return end;
}

}  // namespace

UIPoint DrawTextRun(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text, int startX) {
    return DrawRun(ctx, attribute, text, startX, RunMode::DrawAndMeasure);
}

UIPoint DrawTextAttribute(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text) {
    return DrawAttributeText(ctx, attribute, text, RunMode::DrawAndMeasure);
}

UIPoint MeasureTextAttribute(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text) {
    return DrawAttributeText(ctx, attribute, text, RunMode::Measure);
}

void DrawRoundrect(const PaintContext& ctx, const RoundrectAttribute& attribute) {
    const UIRect r = PlacementRect(ctx.controlSize, attribute.left, attribute.top, attribute.width, attribute.height);
    const PenDesc pen{attribute.lineType, attribute.lineWidth,
                      ContrastColour(attribute.borderColor, ColourUse::Line, ctx.place,
                                     ctx.resources.ParseColor(attribute.borderColor))};
    const UIColor fill =
        ContrastColour(attribute.bkColor, ColourUse::Fill, ctx.place, ctx.resources.ParseColor(attribute.bkColor));
    const UIColor* fillPtr = attribute.transparent ? nullptr : &fill;
    if (attribute.alpha < 1) {
        ctx.target.RoundRect(r, attribute.roundWidth, attribute.roundHeight, pen, fillPtr);
        return;
    }
    const int factor = RoundrectBlendFactor(attribute.alpha);
    if (factor <= 0 || r.IsEmpty()) return;
    // Drawn over a copy of the pixels beneath, then blended back.
    UISurface temp;
    if (!temp.Create(r.Width(), r.Height())) return;
    temp.Copy({0, 0, r.Width(), r.Height()}, ctx.target, {r.left, r.top});
    temp.RoundRect({0, 0, r.Width(), r.Height()}, attribute.roundWidth, attribute.roundHeight, pen, fillPtr);
    PixelBlend blend;
    blend.alpha = static_cast<std::uint8_t>(factor);
    ctx.target.DrawPixels(r, temp, {0, 0, r.Width(), r.Height()}, blend);
}

void DrawLine(const PaintContext& ctx, const LineAttribute& attribute) {
    ctx.target.Line(attribute.x1, attribute.y1, attribute.x2, attribute.y2,
                    PenDesc{attribute.lineType, attribute.lineWidth,
                            ContrastColour(attribute.color, ColourUse::Line, ctx.place,
                                           ctx.resources.ParseColor(attribute.color))});
}

void DrawControlText(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view controlText) {
    if (attribute.ownerText) {
        const std::wstring own = ctx.resources.ResolveText(attribute.text);
        PaintContext keyed = ctx;
        keyed.accessKeys = ctx.accessKeys || (!attribute.text.empty() && attribute.text[0] == L'@');
        DrawAttributeText(keyed, attribute, own.empty() ? controlText : std::wstring_view(own), RunMode::Draw);
    } else {
        DrawAttributeText(ctx, attribute, controlText, RunMode::Draw);
    }
}

void DrawAttributeOfKind(const PaintContext& ctx, DrawAttribute& attribute, std::wstring_view controlText) {
    // The casts are unchecked, so kind must match the attribute's real type.
    switch (attribute.kind) {
        case DrawKind::Image:
            DrawImage(ctx, static_cast<ImageAttribute&>(attribute));
            break;
        case DrawKind::Text:
            DrawControlText(ctx, static_cast<const TextAttribute&>(attribute), controlText);
            break;
        case DrawKind::Roundrect:
            DrawRoundrect(ctx, static_cast<const RoundrectAttribute&>(attribute));
            break;
        case DrawKind::Line:
            DrawLine(ctx, static_cast<const LineAttribute&>(attribute));
            break;
    }
}

void DrawSkinText(UISurface& target, ISkinResources& resources, const TextAttribute& attribute, const UIRect& rect,
                  std::wstring_view text) {
    const UIRect moved{rect.left + attribute.left, rect.top + attribute.top, rect.right, rect.bottom};
    TextFormat format;
    format.horz = attribute.horzAlign;
    format.vert = attribute.vertAlign;
    format.singleLine = attribute.singleLine;
    format.prefix = true;
    target.Text(moved, text, format, resources.FindFont(attribute.font, attribute.dpi),
                ContrastColour(attribute.textColor, ColourUse::Text, {}, resources.ParseColor(attribute.textColor)));
}

}  // namespace QuorUI
