// The surface layer: every raster operation the toolkit performs, on 32-bit
// off-screen surfaces. The only place that talks to the platform's 2D API
// (GDI and msimg32 in the win build); controls, draw attributes and the
// canvas draw through it. The header is free of platform types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/core/DrawLayout.h"
#include "ui/core/SkinResources.h"
#include "ui/core/UITypes.h"

namespace QuorUI {

// Pen styles, numbered as the skin's "linetype".
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, None = 5 };

struct PenDesc {
    int style = 0;  // PenStyle value
    int width = 1;
    UIColor color = 0;
};

struct FontDesc {
    std::wstring face;
    int size = 12;  // character height in pixels
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct TextFormat {
    HAlign horz = HAlign::Left;
    VAlign vert = VAlign::Top;  // takes effect on single lines
    bool singleLine = true;     // otherwise word wrap without clipping
    bool ellipsis = false;      // end ellipsis when the text does not fit
    bool prefix = false;        // "&" underlines the next character
};

struct TextMetricsInfo {
    int height = 0;
    int ascent = 0;
    int descent = 0;
    int averageWidth = 0;
};

// How image pixels are put onto a surface.
struct PixelBlend {
    std::uint8_t alpha = 255;  // constant alpha; 255 = opaque
    bool perPixel = false;     // the source carries premultiplied alpha
    bool colorKey = false;     // with alpha 255: skip pixels of keyColor
    UIColor keyColor = 0;
};

// A platform font created from a description; owned.
class NativeFont {
public:
    NativeFont() = default;
    explicit NativeFont(const FontDesc& desc);
    ~NativeFont();
    NativeFont(NativeFont&& other) noexcept;
    NativeFont& operator=(NativeFont&& other) noexcept;
    NativeFont(const NativeFont&) = delete;
    NativeFont& operator=(const NativeFont&) = delete;
    FontHandle Get() const { return handle_; }

private:
    FontHandle handle_ = nullptr;
};

// A drawing target: either an owned memory surface with a 32-bit top-down
// bitmap and direct pixel access, or a borrowed platform DC (a window's paint
// DC), which allows every operation but pixel access.
class UISurface {
public:
    UISurface();
    ~UISurface();
    UISurface(const UISurface&) = delete;
    UISurface& operator=(const UISurface&) = delete;

    // A new memory surface of this size (contents zero), replacing any previous one.
    bool Create(int width, int height);
    // Draw into a DC owned by someone else (HDC in the win build).
    void Attach(void* dc, int width, int height);
    void Reset();
    void Swap(UISurface& other) noexcept;

    bool IsValid() const { return dc_ != nullptr; }
    void* NativeDC() const { return dc_; }
    // The selected bitmap (HBITMAP) of a memory surface.
    void* NativeBitmap() const { return bitmap_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Top-down rows of 0xAARRGGBB; null for a borrowed DC.
    std::uint32_t* Pixels();
    const std::uint32_t* Pixels() const;
    int Stride() const { return width_; }
    // The colour at a pixel (alpha dropped); 0 outside.
    UIColor ColorAt(int x, int y) const;

    void SetClipRect(const UIRect& r);
    void ExcludeClip(const UIRect& r);
    void ClearClip();

    void Fill(const UIRect& r, UIColor color);
    void Invert(const UIRect& r);
    // Plain copy of src's pixels at srcPt into dst.
    void Copy(const UIRect& dst, const UISurface& src, UIPoint srcPt);
    // src's rectangle into dst (scaled with area averaging when sizes differ)
    // by the blend rules. src must be a memory surface when scaling.
    void DrawPixels(const UIRect& dst, const UISurface& src, const UIRect& srcRect, const PixelBlend& blend);

    // Outline with the pen (none for style 5); filled when fill is given.
    void RoundRect(const UIRect& r, int cornerWidth, int cornerHeight, const PenDesc& pen, const UIColor* fill);
    void Line(int x1, int y1, int x2, int y2, const PenDesc& pen);

    // Text with a transparent background; a null font keeps the current one.
    void Text(const UIRect& r, std::wstring_view text, const TextFormat& format, FontHandle font, UIColor color);
    void TextAt(int x, int y, std::wstring_view text, FontHandle font, UIColor color);
    UISize TextExtent(std::wstring_view text, FontHandle font) const;
    // For a surface kept for measuring: TextExtent leaves its font selected,
    // so that the next text in the same font selects nothing. Selecting a
    // font realises it afresh (several microseconds under Wine), and a list
    // of a thousand rows measures thousands of texts in a few fonts. The font
    // last measured stays selected until another one is, or the surface goes.
    void KeepMeasuringFont() { keepFont_ = true; }
    // Height of text laid out with the format in the rectangle's width.
    int TextHeight(const UIRect& r, std::wstring_view text, const TextFormat& format, FontHandle font) const;
    TextMetricsInfo Metrics(FontHandle font) const;
    // Themed text with a glow of glowSize pixels. Unavailable when the theme
    // library or its text style is missing (the caller then draws plain text);
    // Failed when its temporary surface could not be made.
    enum class GlowResult { Drawn, Unavailable, Failed };
    GlowResult GlowText(const UIRect& r, std::wstring_view text, const TextFormat& format, FontHandle font,
                        UIColor color, int glowSize);

private:
    void* dc_ = nullptr;
    void* bitmap_ = nullptr;
    void* previousBitmap_ = nullptr;
    std::uint32_t* bits_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool owned_ = false;
    bool keepFont_ = false;
};

// A system colour by its Win32 index (COLOR_WINDOW = 5, ...).
UIColor SystemColor(int index);

}  // namespace QuorUI
