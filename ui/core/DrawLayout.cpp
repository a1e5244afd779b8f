/*
 * Turns skin attribute strings into masks and enum values, and rectangles into the source and
 * destination pairs that image drawing needs. CImage_UI's DrawNormal and DrawTiles take their
 * blits straight from NormalPiece and TilePieces. No function keeps state between calls, so they
 * can be called in any order and repeated at will.
 */
#include "ui/core/DrawLayout.h"

#include <algorithm>

namespace QuorUI {

std::uint32_t ParseStateMask(std::wstring_view text) {
    struct Name {
        std::wstring_view name;
        std::uint32_t bit;
    };
    // Tokens are compared whole, without trimming or case folding: "hot|checked" gives 0x002 |
    // 0x010 = 0x012, while "hot | checked" matches nothing and gives 0.
    static constexpr Name kNames[] = {
        {L"normal", StateNormal},   {L"hot", StateHot},         {L"down", StateDown},
        {L"disable", StateDisable}, {L"checked", StateChecked}, {L"unchecked", StateUnchecked},
        {L"moving", StateMoving},   {L"active", StateActive},   {L"unactive", StateUnactive},
        {L"all", StateAll},
    };
    std::uint32_t mask = 0;
    while (!text.empty()) {
        const auto bar = text.find(L'|');
        // Without a further bar, bar is npos and substr takes the whole rest, so the last name
        // needs no special case.
        const auto token = text.substr(0, bar);
        for (const auto& n : kNames) {
            if (token == n.name) mask |= n.bit;
        }
        // Has to come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (bar == std::wstring_view::npos) break;
        text.remove_prefix(bar + 1);
    }
    return mask;
}

PaintMode ParsePaintMode(std::wstring_view text) {
    if (text == L"normal") return PaintMode::Normal;
    if (text == L"tiles") return PaintMode::Tiles;
    return PaintMode::Stretch;
}

HAlign ParseHorzAlign(std::wstring_view text) {
    if (text == L"right") return HAlign::Right;
    if (text == L"center") return HAlign::Center;
    return HAlign::Left;
}

VAlign ParseVertAlign(std::wstring_view text) {
    if (text == L"top") return VAlign::Top;
    if (text == L"bottom") return VAlign::Bottom;
    return VAlign::Center;
}

UIRect PlacementRect(UISize control, int left, int top, int width, int height) {
    UIRect r{0, 0, control.cx, control.cy};
    r.left += left;
    r.top += top;
    // A size of zero or less keeps the control's own edge. In a control 100 wide, left 10 with
    // width 0 covers 10 to 100, and with width 30 it covers 10 to 40. Nothing clips the result to
    // the control.
    if (width > 0) r.right = r.left + width;
    if (height > 0) r.bottom = r.top + height;
    return r;
}

std::uint8_t ImageAlphaByte(int percent) {
    if (percent > 100) return 255;
    // The cast cuts the fraction off: 50 percent gives 127. A negative percent goes above 255 and
    // is clamped to opaque.
    const int value = static_cast<int>(255.0 - percent * 2.55);
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

int RoundrectBlendFactor(int percent) {
    // The integer division happens before the subtraction, so 50 percent gives 255 - 127 = 128,
    // one more than ImageAlphaByte. Above 100 percent the factor stays 0 instead of jumping back
    // to opaque.
    return std::clamp(255 - percent * 255 / 100, 0, 255);
}

std::vector<ImagePiece> NinePartCut(const UIRect& s, const UIRect& d, const Margins& m, bool onlyBorder) {
    // Column and row edges of source and destination.
    const int sx[4] = {s.left, s.left + m.left, s.right - m.right, s.right};
    const int sy[4] = {s.top, s.top + m.top, s.bottom - m.bottom, s.bottom};
    // The margins keep their pixel size on both sides and only the middle band changes. With
    // margins 10 and 8, a source 30 wide is cut at 0, 10, 22, 30 and a destination 100 wide at 0,
    // 10, 92, 100.
    const int dx[4] = {d.left, d.left + m.left, d.right - m.right, d.right};
    const int dy[4] = {d.top, d.top + m.top, d.bottom - m.bottom, d.bottom};
    std::vector<ImagePiece> pieces;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (onlyBorder && row == 1 && col == 1) continue;
            const UIRect src{sx[col], sy[row], sx[col + 1], sy[row + 1]};
            // Only the source is tested. A destination no larger than its margins can still yield
            // pieces without area, for which CImage_UI's draw methods return 0.
            if (src.IsEmpty()) continue;
            const UIRect dst{dx[col], dy[row], dx[col + 1], dy[row + 1]};
            pieces.push_back({src, dst, row != 1 && col != 1});
        }
    }
    return pieces;
}

std::optional<BlitPiece> NormalPiece(const UIRect& s, const UIRect& d) {
    const int w = std::min(s.Width(), d.Width());
    const int h = std::min(s.Height(), d.Height());
    if (w <= 0 || h <= 0) return std::nullopt;
    return BlitPiece{UIRect::FromSize(s.left, s.top, w, h), UIRect::FromSize(d.left, d.top, w, h)};
}

std::vector<BlitPiece> TilePieces(const UIRect& s, const UIRect& d) {
    std::vector<BlitPiece> pieces;
    // Also protects the loops below, whose steps are the source's height and width: a step of zero
    // would never end.
    if (s.IsEmpty() || d.IsEmpty()) return pieces;
    for (int y = d.top; y < d.bottom; y += s.Height()) {
        const int h = std::min(s.Height(), d.bottom - y);
        for (int x = d.left; x < d.right; x += s.Width()) {
            // Cuts the last column: a source 40 wide across 100 gives widths 40, 40 and 20.
            const int w = std::min(s.Width(), d.right - x);
            pieces.push_back({UIRect::FromSize(s.left, s.top, w, h), UIRect::FromSize(x, y, w, h)});
        }
    }
    return pieces;
}

std::optional<BlitPiece> CursorFollowPiece(const UIRect& s, const UIRect& d, int cursorX) {
    if (s.IsEmpty() || d.IsEmpty()) return std::nullopt;
    const int w = std::min(s.Width(), d.Width());
    UIRect src = s;
    UIRect dst{cursorX - w / 2, d.top, cursorX - w / 2 + w, d.bottom};
    // Narrow the source by the share of the piece that falls outside d.
    if (dst.left < d.left) {
        // Scales the cut from piece to source pixels. With source and piece both 60 wide, d
        // starting at 0 and cursorX 10, the piece starts at -20, so 20 source columns go. If the
        // piece were half as wide as the source, each lost pixel would take two columns.
        src.left += (d.left - dst.left) * s.Width() / w;
        dst.left = d.left;
    }
    if (dst.right > d.right) {
        src.right -= (dst.right - d.right) * s.Width() / w;
        dst.right = d.right;
    }
    if (s.Height() < d.Height()) dst.top = d.bottom - s.Height();
    if (src.IsEmpty() || dst.IsEmpty()) return std::nullopt;
    return BlitPiece{src, dst};
}

std::vector<UIRect> CharacterCells(const std::vector<int>& charWidths, std::wstring_view text, const UIRect& rect,
                                   int charHeight, int rowSpace) {
    std::vector<UIRect> cells;
    const int rowHeight = charHeight + rowSpace;
    int x = rect.left;
    int y = rect.top;
    for (size_t i = 0; i < text.size() && i < charWidths.size(); ++i) {
        if (text[i] == L'\n') {
            x = rect.left;
            y += rowHeight;
            // rowHeight includes rowSpace, so even the last row needs room for its spacing: with
            // 16 + 4 and a rectangle 36 high, a second row would need 40 and gets no cells.
            if (y + rowHeight > rect.bottom) break;
            cells.push_back(UIRect::FromSize(x, y, 0, rowHeight));
            continue;
        }
        const int w = charWidths[i];
        // The second condition lets a character wider than the rectangle stay at the start of a
        // row, rather than leave an empty row before it.
        if (x + w > rect.right && x > rect.left) {
            x = rect.left;
            y += rowHeight;
        }
        if (y + rowHeight > rect.bottom) break;
        cells.push_back(UIRect::FromSize(x, y, w, rowHeight));
        x += w;
    }
    return cells;
}

int AlignedLeft(const UIRect& r, int width, HAlign h) {
    switch (h) {
        case HAlign::Center:
            // Content wider than the rectangle sticks out on both sides: 140 in 100 starts 20 left
            // of r.left.
            return r.left + (r.Width() - width) / 2;
        case HAlign::Right:
            return r.right - width;
        default:
            return r.left;
    }
}

int AlignedTop(const UIRect& r, int height, VAlign v) {
    switch (v) {
        case VAlign::Center:
            return r.top + (r.Height() - height) / 2;
        case VAlign::Bottom:
            return r.bottom - height;
        default:
            return r.top;
    }
}

}  // namespace QuorUI
