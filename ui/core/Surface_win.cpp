// GDI implementation of the surface layer.
#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/win/Handles.h"
#include "ui/core/PixelOps.h"
#include "ui/core/Surface.h"

namespace QuorUI {

namespace {

HDC Dc(void* dc) {
    return static_cast<HDC>(dc);
}
RECT ToRect(const UIRect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

// Shared by Text, TextHeight and GlowText, so measuring and drawing lay text out alike. A default
// TextFormat gives DT_NOPREFIX | DT_SINGLELINE: left and top are GDI's zero values and need no
// flag.
UINT DrawTextFlags(const TextFormat& f) {
    UINT flags = f.prefix ? 0 : DT_NOPREFIX;
    if (f.horz == HAlign::Center) flags |= DT_CENTER;
    if (f.horz == HAlign::Right) flags |= DT_RIGHT;
    if (f.singleLine) {
        flags |= DT_SINGLELINE;
        // GDI honours vertical centring and bottom alignment only together with DT_SINGLELINE,
        // hence their place in this branch.
        if (f.vert == VAlign::Center) flags |= DT_VCENTER;
        if (f.vert == VAlign::Bottom) flags |= DT_BOTTOM;
    } else {
        // Lines break at the rectangle's width, but DT_NOCLIP lets those below its bottom edge
        // show.
        flags |= DT_WORDBREAK | DT_NOCLIP;
    }
    if (f.ellipsis) flags |= DT_END_ELLIPSIS;
    return flags;
}

// Takes the numbers of PenStyle. Any value outside 1 to 5 falls back to a solid pen, so a bad
// number still draws an outline.
int GdiPenStyle(int style) {
    switch (style) {
        case 1:
            return PS_DASH;
        case 2:
            return PS_DOT;
        case 3:
            return PS_DASHDOT;
        case 4:
            return PS_DASHDOTDOT;
        case 5:
            return PS_NULL;
        default:
            return PS_SOLID;
    }
}

// GDI honours the dashed and dotted styles only up to width 1; a wider pen of those styles comes
// out solid.
sys::win::GdiObject<HPEN> MakePen(const PenDesc& pen) {
    return sys::win::GdiObject<HPEN>(CreatePen(GdiPenStyle(pen.style), pen.width, pen.color));
}

// Themed glow text, reached at run time so that systems without the theme
// library still draw (plain) text. The option block mirrors the theme API's.
struct ThemeTextOptions {
    // The API reads this block by offset, so the order and types of the fields must stay as they
    // are, even for those GlowText leaves zero.
    DWORD dwSize;
    // Tells the API which of the fields below to read; a value set without its bit here has no
    // effect.
    DWORD dwFlags;
    COLORREF crText;
    COLORREF crBorder;
    COLORREF crShadow;
    int iTextShadowType;
    POINT ptShadowOffset;
    int iBorderSize;
    int iFontPropId;
    int iColorPropId;
    int iStateId;
    BOOL fApplyOverlay;
    int iGlowSize;
    void* pfnDrawTextCallback;
    LPARAM lParam;
};
constexpr DWORD kThemeTextColor = 1u << 0;
constexpr DWORD kThemeGlowSize = 1u << 11;
constexpr DWORD kThemeComposited = 1u << 13;

using HTHEMEHANDLE = void*;
using OpenThemeDataFn = HTHEMEHANDLE(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEMEHANDLE);
using DrawThemeTextExFn = HRESULT(WINAPI*)(HTHEMEHANDLE, HDC, int, int, LPCWSTR, int, DWORD, LPRECT,
                                           const ThemeTextOptions*);

// Entry points found once at run time. A missing library or export leaves its pointer null, which
// Ready reports. The library is not unloaded, so the pointers stay valid once found.
struct ThemeApi {
    HMODULE module = nullptr;
    OpenThemeDataFn open = nullptr;
    CloseThemeDataFn close = nullptr;
    DrawThemeTextExFn drawTextEx = nullptr;

    ThemeApi() {
        module = LoadLibraryW(L"uxtheme.dll");
        if (module == nullptr) return;
        open = reinterpret_cast<OpenThemeDataFn>(reinterpret_cast<void*>(GetProcAddress(module, "OpenThemeData")));
        close = reinterpret_cast<CloseThemeDataFn>(reinterpret_cast<void*>(GetProcAddress(module, "CloseThemeData")));
        drawTextEx =
            reinterpret_cast<DrawThemeTextExFn>(reinterpret_cast<void*>(GetProcAddress(module, "DrawThemeTextEx")));
    }
    bool Ready() const { return open != nullptr && close != nullptr && drawTextEx != nullptr; }
};

// The library is loaded on the first call, which is the first GlowText, and the language makes
// that initialisation happen once even with several threads.
const ThemeApi& Theme() {
    static const ThemeApi api;
    return api;
}

}  // namespace

// If GDI can't create the font, the handle stays null, which the text methods take as "keep the
// current font".
NativeFont::NativeFont(const FontDesc& desc) {
    LOGFONTW lf{};
    // A negative height asks for character height, without internal leading; a positive one would
    // mean cell height. Size 12 becomes -12.
    lf.lfHeight = -desc.size;
    lf.lfWeight = desc.bold ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = desc.italic ? 1 : 0;
    lf.lfUnderline = desc.underline ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = CLEARTYPE_QUALITY;
    lf.lfPitchAndFamily = FF_SWISS;
    // At most 31 characters fit beside the terminator, which is already there because the
    // structure starts zeroed. A longer face name is cut.
    const size_t n = std::min(desc.face.size(), static_cast<size_t>(LF_FACESIZE - 1));
    std::copy_n(desc.face.begin(), n, lf.lfFaceName);
    handle_ = CreateFontIndirectW(&lf);
}

NativeFont::~NativeFont() {
    if (handle_ != nullptr) DeleteObject(static_cast<HFONT>(handle_));
}

// The source is left with null, so only one of the two destructors deletes the font.
NativeFont::NativeFont(NativeFont&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

NativeFont& NativeFont::operator=(NativeFont&& other) noexcept {
    // Without this test a self-move would delete the font and then keep its dead handle.
    if (this != &other) {
        if (handle_ != nullptr) DeleteObject(static_cast<HFONT>(handle_));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

UISurface::UISurface() = default;

UISurface::~UISurface() {
    Reset();
}

// Frees an owned surface but merely forgets a borrowed DC, which belongs to its lender. Afterwards
// all fields are as in a new object, so repeated calls do nothing more.
void UISurface::Reset() {
    if (owned_ && dc_ != nullptr) {
        // GDI won't properly delete a bitmap that is still selected, so the DC's original one goes
        // back in first.
        if (previousBitmap_ != nullptr) SelectObject(Dc(dc_), static_cast<HGDIOBJ>(previousBitmap_));
        if (bitmap_ != nullptr) DeleteObject(static_cast<HBITMAP>(bitmap_));
        DeleteDC(Dc(dc_));
    }
    dc_ = bitmap_ = previousBitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    owned_ = false;
    keepFont_ = false;
}

// Ownership travels with the handles: owned_ must be swapped too, or Reset would free a borrowed
// DC or leak an owned one.
void UISurface::Swap(UISurface& other) noexcept {
    std::swap(dc_, other.dc_);
    std::swap(bitmap_, other.bitmap_);
    std::swap(previousBitmap_, other.previousBitmap_);
    std::swap(bits_, other.bits_);
    std::swap(width_, other.width_);
    std::swap(height_, other.height_);
    std::swap(owned_, other.owned_);
    std::swap(keepFont_, other.keepFont_);
}

// The old surface goes first, and the fields are filled in only once both DC and bitmap exist. A
// failure therefore leaves an empty surface, with IsValid false, not the previous one.
bool UISurface::Create(int width, int height) {
    Reset();
    if (width <= 0 || height <= 0) return false;
    // Compatible with the screen without asking the window system for the
    // screen's DC: every painted control makes one of these.
    sys::win::MemoryDC dc(nullptr);
    if (dc.Get() == nullptr) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    sys::win::GdiObject<HBITMAP> bitmap(CreateDIBSection(dc.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap || bits == nullptr) return false;
    // The DC's original bitmap is kept for Reset to put back. The Release calls that follow move
    // ownership from the local guards to this object.
    previousBitmap_ = SelectObject(dc.Get(), bitmap.Get());
    bitmap_ = bitmap.Release();
    dc_ = dc.Release();
    bits_ = static_cast<std::uint32_t*>(bits);
    width_ = width;
    height_ = height;
    owned_ = true;
    return true;
}

// owned_ and bits_ stay as Reset left them, false and null. That is what marks the DC as borrowed:
// Reset won't delete it and Pixels gives null.
void UISurface::Attach(void* dc, int width, int height) {
    Reset();
    dc_ = dc;
    width_ = width;
    height_ = height;
}

std::uint32_t* UISurface::Pixels() {
    // GDI may queue drawing calls, so pending ones must reach the bitmap before its memory is
    // touched directly. After more GDI drawing, call Pixels again instead of reusing an older
    // pointer.
    GdiFlush();
    return bits_;
}

const std::uint32_t* UISurface::Pixels() const {
    GdiFlush();
    return bits_;
}

UIColor UISurface::ColorAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || dc_ == nullptr) return 0;
    // A borrowed DC has no pixel memory, so GDI is asked instead.
    if (bits_ == nullptr) return GetPixel(Dc(dc_), x, y);
    // Rows are packed without padding: in a surface 100 wide, pixel (3, 2) is element 203. Red
    // sits in bits 16 to 23 here, while MakeColor takes the channels separately.
    const std::uint32_t p = Pixels()[static_cast<ptrdiff_t>(y) * width_ + x];
    return MakeColor(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF));
}

// Replaces any earlier clip, including exclusions. GDI copies the region on selection, so the
// local one can be deleted on return. The right and bottom edges lie outside the clip.
void UISurface::SetClipRect(const UIRect& r) {
    sys::win::GdiObject<HRGN> rgn(CreateRectRgn(r.left, r.top, r.right, r.bottom));
    SelectClipRgn(Dc(dc_), rgn.Get());
}

// Narrows the clip already in force, so call it after SetClipRect, which would discard the
// exclusion.
void UISurface::ExcludeClip(const UIRect& r) {
    ExcludeClipRect(Dc(dc_), r.left, r.top, r.right, r.bottom);
}

void UISurface::ClearClip() {
    SelectClipRgn(Dc(dc_), nullptr);
}

void UISurface::Fill(const UIRect& r, UIColor color) {
    if (dc_ == nullptr || r.IsEmpty()) return;
    // ExtTextOut with an opaque rectangle is GDI's cheapest solid fill.
    const RECT rc = ToRect(r);
    // ETO_OPAQUE fills with the background colour; the old one is put back because the DC may be
    // borrowed.
    const COLORREF old = SetBkColor(Dc(dc_), color);
    ExtTextOutW(Dc(dc_), 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    SetBkColor(Dc(dc_), old);
}

// Inverting the same rectangle twice restores its pixels.
void UISurface::Invert(const UIRect& r) {
    const RECT rc = ToRect(r);
    InvertRect(Dc(dc_), &rc);
}

void UISurface::Copy(const UIRect& dst, const UISurface& src, UIPoint srcPt) {
    if (dc_ == nullptr || src.dc_ == nullptr || dst.IsEmpty()) return;
    BitBlt(Dc(dc_), dst.left, dst.top, dst.Width(), dst.Height(), Dc(src.dc_), srcPt.x, srcPt.y, SRCCOPY);
}

// Works in two steps: bring the source to the target's size if needed, then put it down 1:1 by one
// of four ways, chosen from the blend. Colour key is tried first, then plain copy, then alpha.
void UISurface::DrawPixels(const UIRect& dst, const UISurface& src, const UIRect& srcRect, const PixelBlend& blend) {
    if (dc_ == nullptr || src.dc_ == nullptr || dst.IsEmpty() || srcRect.IsEmpty()) return;
    const UISurface* from = &src;
    UIRect from_rect = srcRect;
    UISurface scaled;
    // After this block from and from_rect describe pixels of exactly dst's size, so the calls
    // below never scale. For a 100x50 source and a 50x25 target, scaled is 50x25 and from_rect
    // starts at (0, 0).
    if (dst.Width() != srcRect.Width() || dst.Height() != srcRect.Height()) {
        if (src.bits_ == nullptr || !scaled.Create(dst.Width(), dst.Height())) return;
        const PixelView view{src.Pixels(), src.width_, src.height_, src.width_};
        StretchAreaAverage(view, srcRect, scaled.Pixels(), dst.Width(), dst.Height());
        from = &scaled;
        from_rect = {0, 0, dst.Width(), dst.Height()};
    }
    HDC to = Dc(dc_);
    HDC fromDc = Dc(from->dc_);
    if (blend.alpha == 255 && blend.colorKey && from->bits_ != nullptr) {
        // A key copy as an alpha blend of a masked copy: TransparentBlt on 32-bit
        // sources compares the alpha byte too on some GDI implementations.
        UISurface masked;
        if (!masked.Create(from_rect.Width(), from_rect.Height())) return;
        // The key is brought into pixel channel order and compared without its alpha byte, which
        // may hold anything.
        const std::uint32_t key = PixelOf(blend.keyColor) & 0xFFFFFF;
        const std::uint32_t* in = from->Pixels();
        std::uint32_t* out = masked.Pixels();
        for (int y = 0; y < from_rect.Height(); ++y) {
            for (int x = 0; x < from_rect.Width(); ++x) {
                const std::uint32_t p =
                    in[static_cast<ptrdiff_t>(from_rect.top + y) * from->width_ + from_rect.left + x];
                // Key pixels become 0, which adds nothing in a premultiplied blend; the others
                // become fully opaque and replace what is beneath. With key 0xFF00FF, 0x12FF00FF
                // turns into 0 and 0x12336699 into 0xFF336699.
                out[static_cast<ptrdiff_t>(y) * from_rect.Width() + x] = (p & 0xFFFFFF) == key ? 0u : (p | 0xFF000000u);
            }
        }
        BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(to, dst.left, dst.top, dst.Width(), dst.Height(), Dc(masked.dc_), 0, 0, from_rect.Width(),
                      from_rect.Height(), bf);
    } else if (blend.alpha == 255 && blend.colorKey) {
        // Reached only for a borrowed source, which has no pixels to mask; such a source is also
        // never scaled.
        TransparentBlt(to, dst.left, dst.top, dst.Width(), dst.Height(), fromDc, from_rect.left, from_rect.top,
                       from_rect.Width(), from_rect.Height(), blend.keyColor);
    } else if (blend.alpha == 255 && !blend.perPixel) {
        BitBlt(to, dst.left, dst.top, dst.Width(), dst.Height(), fromDc, from_rect.left, from_rect.top, SRCCOPY);
    } else if (blend.alpha > 0) {
        // Constant alpha, multiplied with the pixels' own when perPixel is set. Alpha 128 puts a
        // channel of 200 over 100 at about 150. The colour key plays no part here, and alpha 0
        // draws nothing.
        BLENDFUNCTION bf{AC_SRC_OVER, 0, blend.alpha, static_cast<BYTE>(blend.perPixel ? AC_SRC_ALPHA : 0)};
        GdiAlphaBlend(to, dst.left, dst.top, dst.Width(), dst.Height(), fromDc, from_rect.left, from_rect.top,
                      from_rect.Width(), from_rect.Height(), bf);
    }
}

void UISurface::RoundRect(const UIRect& r, int cornerWidth, int cornerHeight, const PenDesc& pen, const UIColor* fill) {
    if (dc_ == nullptr) return;
    // Pen and brush are declared before their selections: locals are destroyed in reverse, so both
    // are selected out of the DC before they are deleted.
    sys::win::GdiObject<HPEN> p = MakePen(pen);
    sys::win::GdiObject<HBRUSH> b(fill != nullptr ? CreateSolidBrush(*fill) : nullptr);
    sys::win::ScopedSelectObject selPen(Dc(dc_), p.Get());
    // Without a fill the stock null brush leaves the inside untouched; otherwise the DC's current
    // brush would paint it.
    sys::win::ScopedSelectObject selBrush(Dc(dc_), b ? static_cast<HGDIOBJ>(b.Get()) : GetStockObject(NULL_BRUSH));
    ::RoundRect(Dc(dc_), r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight);
}

void UISurface::Line(int x1, int y1, int x2, int y2, const PenDesc& pen) {
    if (dc_ == nullptr) return;
    sys::win::GdiObject<HPEN> p = MakePen(pen);
    sys::win::ScopedSelectObject sel(Dc(dc_), p.Get());
    // LineTo leaves out the end point: with a one-pixel pen, (0, 0) to (10, 0) paints x from 0 to
    // 9.
    MoveToEx(Dc(dc_), x1, y1, nullptr);
    LineTo(Dc(dc_), x2, y2);
}

void UISurface::Text(const UIRect& r, std::wstring_view text, const TextFormat& format, FontHandle font,
                     UIColor color) {
    if (dc_ == nullptr || text.empty()) return;
    // Font, text colour and background mode all change below; the saved state brings them back, so
    // a borrowed DC leaves unchanged.
    sys::win::ScopedSaveDC state(Dc(dc_));
    if (font != nullptr) SelectObject(Dc(dc_), static_cast<HFONT>(font));
    SetTextColor(Dc(dc_), color);
    SetBkMode(Dc(dc_), TRANSPARENT);
    RECT rc = ToRect(r);
    DrawTextW(Dc(dc_), text.data(), static_cast<int>(text.size()), &rc, DrawTextFlags(format));
}

// Unlike Text it takes no format: the text is one unwrapped line and "&" is drawn as it stands.
void UISurface::TextAt(int x, int y, std::wstring_view text, FontHandle font, UIColor color) {
    if (dc_ == nullptr || text.empty()) return;
    sys::win::ScopedSaveDC state(Dc(dc_));
    if (font != nullptr) SelectObject(Dc(dc_), static_cast<HFONT>(font));
    SetTextColor(Dc(dc_), color);
    SetBkMode(Dc(dc_), TRANSPARENT);
    TextOutW(Dc(dc_), x, y, text.data(), static_cast<int>(text.size()));
}

UISize UISurface::TextExtent(std::wstring_view text, FontHandle font) const {
    SIZE size{0, 0};
    if (dc_ == nullptr) return {};
    auto* wanted = static_cast<HFONT>(font);
    // A null font means the one already selected, so it counts as current and nothing is selected.
    const bool current = wanted == nullptr || GetCurrentObject(Dc(dc_), OBJ_FONT) == wanted;
    // A measuring surface keeps the font; any other gets its own back.
    if (keepFont_ && !current) SelectObject(Dc(dc_), wanted);
    // Null here means no temporary selection: the font is already in place, or was just selected
    // to stay. Otherwise it is selected for this call only.
    sys::win::ScopedSelectObject sel(Dc(dc_), current || keepFont_ ? nullptr : wanted);
    // Empty text still has a line's height: in a font 16 pixels high the result is 0 by 16.
    if (text.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(Dc(dc_), &tm);
        return {0, tm.tmHeight};
    }
    GetTextExtentPoint32W(Dc(dc_), text.data(), static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

// DT_CALCRECT measures without drawing. Wrapped text is broken at r's width, so a narrower
// rectangle can give a greater height. Empty text gives 0, unlike in TextExtent.
int UISurface::TextHeight(const UIRect& r, std::wstring_view text, const TextFormat& format, FontHandle font) const {
    if (dc_ == nullptr || text.empty()) return 0;
    sys::win::ScopedSelectObject sel(Dc(dc_), static_cast<HFONT>(font));
    RECT rc = ToRect(r);
    return DrawTextW(Dc(dc_), text.data(), static_cast<int>(text.size()), &rc, DrawTextFlags(format) | DT_CALCRECT);
}

// A null font measures the one currently selected; without a DC all values are 0.
TextMetricsInfo UISurface::Metrics(FontHandle font) const {
    if (dc_ == nullptr) return {};
    sys::win::ScopedSelectObject sel(Dc(dc_), static_cast<HFONT>(font));
    TEXTMETRICW tm{};
    GetTextMetricsW(Dc(dc_), &tm);
    return {tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmAveCharWidth};
}

UISurface::GlowResult UISurface::GlowText(const UIRect& r, std::wstring_view text, const TextFormat& format,
                                          FontHandle font, UIColor color, int glowSize) {
    const ThemeApi& api = Theme();
    // An empty rectangle counts as Unavailable too, not as Failed.
    if (!api.Ready() || dc_ == nullptr || r.IsEmpty()) return GlowResult::Unavailable;
    // From here on the theme must be closed on every path, so the outcomes below go into result
    // instead of returning early.
    HTHEMEHANDLE theme = api.open(GetDesktopWindow(), L"TextStyle");
    if (theme == nullptr) return GlowResult::Unavailable;
    // Themed text composites into a 32-bit surface holding the pixels beneath.
    UISurface temp;
    GlowResult result = GlowResult::Failed;
    if (temp.Create(r.Width(), r.Height())) {
        // The background must be in place before the text is drawn, since the finished rectangle
        // is copied back whole, over what was there.
        temp.Copy({0, 0, r.Width(), r.Height()}, *this, {r.left, r.top});
        sys::win::ScopedSelectObject sel(Dc(temp.dc_), static_cast<HFONT>(font));
        ThemeTextOptions options{};
        options.dwSize = sizeof(options);
        options.dwFlags = kThemeTextColor | kThemeGlowSize | kThemeComposited;
        options.crText = color;
        options.iGlowSize = glowSize;
        RECT rc{0, 0, r.Width(), r.Height()};
        const bool drawn =
            SUCCEEDED(api.drawTextEx(theme, Dc(temp.dc_), 0, 0, text.data(), static_cast<int>(text.size()),
                                     DrawTextFlags(format), &rc, &options));
        // The target is touched only on success, so after Unavailable the caller can draw plain
        // text on an unchanged background.
        if (drawn) Copy(r, temp, {0, 0});
        result = drawn ? GlowResult::Drawn : GlowResult::Unavailable;
    }
    api.close(theme);
    return result;
}

UIColor SystemColor(int index) {
    return GetSysColor(index);
}

}  // namespace QuorUI
