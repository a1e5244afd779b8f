// CUICanvas: a 32-bit drawing surface with a current font, pen and brush that
// the canvas control owns and the application draws into.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ui/core/Surface.h"
#include "ui/core/UITypes.h"

namespace QuorUI {

class CImage_UI;

// A skin font: its description and the platform font made from it. Copies
// share the platform font.
class CUIFont {
public:
    CUIFont() = default;
    CUIFont(std::wstring id, FontDesc desc, bool system = false);

    const std::wstring& Id() const { return id_; }
    const FontDesc& Desc() const { return desc_; }
    bool IsSystem() const { return system_; }
    FontHandle Handle() const { return font_ ? font_->Get() : nullptr; }

private:
    std::wstring id_;
    FontDesc desc_;
    bool system_ = false;
    std::shared_ptr<NativeFont> font_;
};

struct CUIPen {
    UIColor color = 0;
    int style = 0;  // the skin's line types: 0 solid ... 5 none
    int width = 1;
};

struct CUIBrush {
    enum Style : int { Solid = 0, Hollow = 1 };
    UIColor color = 0xFFFFFF;
    int style = Solid;
};

class CUICanvas {
public:
    CUICanvas() = default;
    virtual ~CUICanvas() = default;
    CUICanvas(const CUICanvas&) = delete;
    CUICanvas& operator=(const CUICanvas&) = delete;

    // Nothing when the size is unchanged; otherwise a new, blank surface.
    virtual bool Resize(int width, int height);
    virtual void SetClipRect(const UIRect& r);
    virtual void ExcludeClip(const UIRect& r);
    virtual void Blit(const UIRect& dst, const CUICanvas& src, UIPoint srcPt);
    virtual void Line(int x1, int y1, int x2, int y2);
    virtual void RoundRect(const UIRect& r, int cornerWidth, int cornerHeight, bool fill);
    virtual void TextAt(int x, int y, std::wstring_view text);
    virtual void TextIn(const UIRect& r, std::wstring_view text, const TextFormat& format);
    // An image drawn 1:1 and opaque.
    virtual void DrawImage(const UIRect& dst, const CImage_UI& image, const UIRect& src);
    virtual void Fill(const UIRect& r, UIColor color);
    virtual UIColor SetBkColor(UIColor color);
    virtual CUIFont SelectFont(const CUIFont& font);
    // The text colour follows the pen colour.
    virtual CUIPen SelectPen(const CUIPen& pen);
    virtual CUIBrush SelectBrush(const CUIBrush& brush);
    virtual UISize TextExtent(std::wstring_view text) const;
    virtual TextMetricsInfo TextMetrics() const;
    virtual void Invert(const UIRect& r);

    UISurface& Surface() { return surface_; }
    const UISurface& Surface() const { return surface_; }
    UIColor BkColor() const { return bkColor_; }

private:
    UISurface surface_;
    UIColor bkColor_ = 0xFFFFFF;
    CUIFont font_;
    CUIPen pen_;
    CUIBrush brush_;
};

}  // namespace QuorUI
