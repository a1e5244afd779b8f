// Pixel arithmetic on 32-bit 0xAARRGGBB buffers. Portable, so the image
// pipeline's numbers are tested without a display.
#pragma once

#include <cstdint>
#include <span>

#include "ui/core/UITypes.h"

namespace QuorUI {

// Each colour byte becomes byte * alpha / 255 (integer division).
void Premultiply(std::span<std::uint32_t> pixels);

// A read-only view of a pixel block; stride in pixels.
struct PixelView {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// Scales rectangle src of the view to a dstWidth x dstHeight block by area
// averaging (every destination pixel is the mean of the source area it
// covers), which is what a halftone stretch does. Works on premultiplied and
// opaque pixels alike; 1:1 copies are exact.
void StretchAreaAverage(const PixelView& from, const UIRect& src, std::uint32_t* to, int dstWidth, int dstHeight);

}  // namespace QuorUI
