// Plain geometry and colour values shared by the drawing code. Portable: no
// platform header is needed to use them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace QuorUI {

struct UIPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const UIPoint&, const UIPoint&) = default;
};

struct UISize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const UISize&, const UISize&) = default;
};

struct UIRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static constexpr UIRect FromSize(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    // A rectangle without area (zero or negative width or height).
    constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
    // All four edges zero: "not given" for source rectangles of images.
    constexpr bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr UIRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool Contains(UIPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const UIRect&, const UIRect&) = default;
};

// Empty (all zero) when the two do not overlap.
constexpr UIRect Intersect(const UIRect& a, const UIRect& b) {
    UIRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
    return r.IsEmpty() ? UIRect{} : r;
}

// 0x00BBGGRR, the layout of a Win32 COLORREF, so skin colours pass through
// unchanged.
using UIColor = std::uint32_t;

constexpr UIColor MakeColor(int r, int g, int b) {
    return static_cast<UIColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int ColorR(UIColor c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int ColorG(UIColor c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int ColorB(UIColor c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A 32-bit surface pixel (0xAARRGGBB, as DIB sections store them) of a colour.
constexpr std::uint32_t PixelOf(UIColor c, std::uint32_t alpha = 0xFF) {
    return (alpha << 24) | (static_cast<std::uint32_t>(ColorR(c)) << 16) |
           (static_cast<std::uint32_t>(ColorG(c)) << 8) | static_cast<std::uint32_t>(ColorB(c));
}

}  // namespace QuorUI
