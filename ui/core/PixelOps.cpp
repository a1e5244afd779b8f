/*
 * Prepares 32-bit pixels for drawing, by premultiplying them in place or by scaling a rectangle
 * with area averaging. The scaler asks AxisSpans once for the columns and once for the rows, then
 * weights each source pixel by the product of the two coverages. All of it is integer arithmetic.
 */
#include "ui/core/PixelOps.h"

#include <algorithm>
#include <vector>

namespace QuorUI {

// Alpha is kept and each colour is rounded down: 0x80FF4000 becomes 0x80802000. A second run over
// the same pixels would darken them again.
void Premultiply(std::span<std::uint32_t> pixels) {
    for (auto& p : pixels) {
        const std::uint32_t a = p >> 24;
        const std::uint32_t r = ((p >> 16) & 0xFF) * a / 255;
        const std::uint32_t g = ((p >> 8) & 0xFF) * a / 255;
        const std::uint32_t b = (p & 0xFF) * a / 255;
        p = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

namespace {

// Coverage of source cells by one destination cell along one axis, in
// fixed point (1/256 of a source pixel).
struct Span {
    int first = 0;
    std::vector<int> weights;
};

// Neighbouring cells share a boundary, so the weights neither overlap nor leave a gap. Shrinking 3
// pixels to 2 gives the weights 256, 128 from the first pixel and 128, 256 from the second. dstLen
// must be positive.
std::vector<Span> AxisSpans(int srcStart, int srcLen, int dstLen) {
    std::vector<Span> spans(static_cast<size_t>(dstLen));
    // Destination cell i covers [i * srcLen / dstLen, (i + 1) * srcLen / dstLen).
    for (int i = 0; i < dstLen; ++i) {
        const long long lo = static_cast<long long>(i) * srcLen * 256 / dstLen;
        const long long hi = static_cast<long long>(i + 1) * srcLen * 256 / dstLen;
        Span& s = spans[static_cast<size_t>(i)];
        s.first = srcStart + static_cast<int>(lo / 256);
        for (long long cell = lo / 256; cell * 256 < hi; ++cell) {
            const long long a = std::max(lo, cell * 256);
            const long long b = std::min(hi, (cell + 1) * 256);
            s.weights.push_back(static_cast<int>(b - a));
        }
    }
    return spans;
}

}  // namespace

void StretchAreaAverage(const PixelView& from, const UIRect& src, std::uint32_t* to, int dstWidth, int dstHeight) {
    if (dstWidth <= 0 || dstHeight <= 0 || src.IsEmpty()) return;
    const auto xs = AxisSpans(src.left, src.Width(), dstWidth);
    const auto ys = AxisSpans(src.top, src.Height(), dstHeight);
    for (int y = 0; y < dstHeight; ++y) {
        const Span& sy = ys[static_cast<size_t>(y)];
        for (int x = 0; x < dstWidth; ++x) {
            const Span& sx = xs[static_cast<size_t>(x)];
            unsigned long long acc[4] = {0, 0, 0, 0};
            unsigned long long total = 0;
            for (size_t j = 0; j < sy.weights.size(); ++j) {
                // Rows past the bottom of the view repeat its last row, and columns do the same
                // below. Only the high end is clamped, so src must not start at a negative
                // coordinate.
                const int row = std::min(sy.first + static_cast<int>(j), from.height - 1);
                const std::uint32_t* line = from.pixels + static_cast<ptrdiff_t>(row) * from.stride;
                for (size_t i = 0; i < sx.weights.size(); ++i) {
                    const int col = std::min(sx.first + static_cast<int>(i), from.width - 1);
                    const std::uint32_t p = line[col];
                    // Needs 64 bits: a full weight is 65536, so more than 257 fully covered white
                    // pixels would overflow a 32-bit sum.
                    const auto w =
                        static_cast<unsigned long long>(sy.weights[j]) * static_cast<unsigned long long>(sx.weights[i]);
                    acc[0] += (p & 0xFF) * w;
                    acc[1] += ((p >> 8) & 0xFF) * w;
                    acc[2] += ((p >> 16) & 0xFF) * w;
                    acc[3] += (p >> 24) * w;
                    total += w;
                }
            }
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                // Adding half the total rounds to nearest, so equal shares of 10 and 11 give 11.
                const auto v = static_cast<std::uint32_t>((acc[c] + total / 2) / total);
                out |= std::min<std::uint32_t>(v, 255) << (8 * c);
            }
            to[static_cast<ptrdiff_t>(y) * dstWidth + x] = out;
        }
    }
}

}  // namespace QuorUI
