// Skin images: decoded once into a 32-bit surface (premultiplied when the
// source is a PNG) and drawn in the normal, tiles and stretch modes.
#pragma once

#include <windows.h>
// IStream; not in windows.h with WIN32_LEAN_AND_MEAN
#include <objidl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/Surface.h"
#include "ui/core/UITypes.h"

namespace QuorUI {

// The image interface of the toolkit.
class CUIBitmap {
public:
    virtual ~CUIBitmap() = default;
    virtual bool IsEmpty() const = 0;
    virtual void Reserved() = 0;
    virtual bool LoadFromFile(const std::wstring& path) = 0;
    virtual bool LoadFromResource(HMODULE module, const wchar_t* name, const wchar_t* type) = 0;
    virtual bool LoadFromStream(IStream* stream) = 0;
    // PNG when the image's file name ends in ".png", otherwise BMP.
    virtual bool SaveToStream(IStream* stream) const = 0;
    virtual void Release() = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Each returns 0 and draws nothing when the image is empty or either
    // rectangle has no area; alpha is a byte (255 opaque).
    virtual int DrawNormal(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                           std::uint8_t alpha) const = 0;
    virtual int DrawTiles(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                          std::uint8_t alpha) const = 0;
    virtual int DrawStretch(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                            std::uint8_t alpha) const = 0;
    virtual HBITMAP GetBitmap() const = 0;
};

class CImage_UI final : public CUIBitmap {
public:
    CImage_UI() = default;
    CImage_UI(std::wstring id, std::wstring fileName, bool canAdjust, UIColor transparentColor);

    bool IsEmpty() const override { return !Decoded().IsValid(); }
    void Reserved() override {}
    bool LoadFromFile(const std::wstring& path) override;
    bool LoadFromResource(HMODULE module, const wchar_t* name, const wchar_t* type) override;
    bool LoadFromStream(IStream* stream) override;
    bool SaveToStream(IStream* stream) const override;
    void Release() override;
    // The size is read from the bytes' header while they wait to be decoded:
    // a window at another DPI draws a drawn scale and never needs these pixels.
    int GetWidth() const override { return Size().cx; }
    int GetHeight() const override { return Size().cy; }
    int DrawNormal(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                   std::uint8_t alpha) const override;
    int DrawTiles(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                  std::uint8_t alpha) const override;
    int DrawStretch(UISurface& target, const UIRect& dst, const UIRect& src, bool transparent,
                    std::uint8_t alpha) const override;
    HBITMAP GetBitmap() const override { return static_cast<HBITMAP>(Decoded().NativeBitmap()); }

    // Decodes bytes held in memory (a skin package entry).
    bool LoadFromMemory(const void* data, size_t size);
    // Keeps a copy of the bytes and decodes them when the image is first
    // asked for its pixels or size: a skin loads without decoding images
    // that the windows shown may never use. A failed decode leaves the
    // image empty.
    void LoadDeferred(const void* data, size_t size);
    // Whether deferred bytes still wait to be decoded.
    bool IsPending() const { return !pending_.empty(); }

    const std::wstring& Id() const { return id_; }
    const std::wstring& FileName() const { return fileName_; }
    bool CanAdjust() const { return canAdjust_; }
    UIColor TransparentColor() const { return transparentColor_; }
    bool HasAlpha() const {
        Decoded();
        return hasAlpha_;
    }
    int Pitch() const { return Decoded().Width() * 4; }
    const UISurface& Surface() const { return Decoded(); }
    // The image for a window at `dpi`: itself at 96, else the nearest drawn
    // scale at or above (itself without one), stretched once (area
    // averaging) to the image's size at that DPI (each edge by the rule of
    // ui/core/Dpi.h) unless it has that size, and kept; null when that
    // cannot be made.
    // The image drawn at a display scale (percent), decoded on first use:
    // AtDpi takes the nearest at or above a DPI's scale and stretches it
    // down to the size there, never up from 100 %.
    void AddDrawnScale(int percent, const void* data, size_t size);
    const CImage_UI* AtDpi(int dpi) const;

private:
    PixelBlend BlendFor(bool transparent, std::uint8_t alpha) const;
    // The pixels, decoding pending bytes first.
    const UISurface& Decoded() const;
    // The pixels' size, from a pending PNG's or BMP's header when it has one.
    UISize Size() const;
    // The source part stretched to width x height, kept for the next draw
    // at that size; null when it is too large to keep.
    const UISurface* Stretched(const UIRect& src, int width, int height) const;

    // A list's rows, a window's background: the same parts of an image are
    // stretched to the same few sizes on every paint.
    struct StretchedCopy {
        UIRect src;
        UISurface pixels;
    };
    static constexpr std::size_t kStretchedKept = 8;
    static constexpr int kStretchedMaxPixels = 1024 * 1024;

    std::wstring id_;
    std::wstring fileName_;
    bool canAdjust_ = false;
    UIColor transparentColor_ = 0;
    bool hasAlpha_ = false;
    UISurface surface_;
    std::vector<std::uint8_t> pending_;                                      // bytes not yet decoded
    mutable std::vector<std::unique_ptr<StretchedCopy>> stretched_;          // most recently made last
    std::vector<std::pair<int, std::unique_ptr<CImage_UI>>> drawn_;          // by percent, ascending
    mutable std::vector<std::pair<int, std::unique_ptr<CImage_UI>>> atDpi_;  // made for a DPI
    mutable std::vector<std::pair<int, const CImage_UI*>> chosen_;           // by DPI: drawn, made or this
};

// Writes a surface's pixels (opaque) to a PNG file.
bool SaveSurfacePng(const UISurface& surface, const std::wstring& path);

// Starts GDI+ for the process, once; false when it cannot be started.
bool StartImageDecoder();
// Starts GDI+ and decodes a tiny PNG, for a thread of its own while the
// program starts: under Wine the process's first decode loads and sets up
// the imaging libraries (10-15 ms), which the first window's images would
// otherwise wait for on the UI thread.
void WarmUpImageDecoder();

}  // namespace QuorUI
