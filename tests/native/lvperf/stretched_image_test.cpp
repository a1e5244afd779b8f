// Images keep their stretched copies between draws: a copy must show the
// image as it is now, not as it was when the copy was made.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ui/core/Image.h"
#include "ui/core/Surface.h"

using namespace QuorUI;

namespace {

// A 2 x 1 24-bit BMP of one colour.
std::vector<std::uint8_t> Bmp(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> out = {'B', 'M', 62, 0, 0, 0, 0, 0,    0,    0, 54, 0,    0,    0,  // file header
                                     40,  0,   0,  0, 2, 0, 0, 0,    1,    0, 0,  0,    1,    0, 24, 0, 0,
                                     0,   0,   0,  8, 0, 0, 0, 0x13, 0x0B, 0, 0,  0x13, 0x0B, 0, 0,  0, 0,
                                     0,   0,   0,  0, 0, 0, b, g,    r,    b, g,  r,    0,    0};  // the row, padded to
                                                                                                   // 4 bytes
    return out;
}

UIColor StretchedMiddle(const CImage_UI& image) {
    UISurface target;
    if (!target.Create(10, 4)) return 0;
    image.DrawStretch(target, {0, 0, 10, 4}, {0, 0, 2, 1}, false, 255);
    return target.ColorAt(5, 2);
}

TEST(StretchedImage, DrawsTheImageAsItIsNowAfterAReload) {
    CImage_UI image;
    const auto red = Bmp(200, 0, 0);
    ASSERT_TRUE(image.LoadFromMemory(red.data(), red.size()));
    EXPECT_EQ(StretchedMiddle(image), MakeColor(200, 0, 0));
    EXPECT_EQ(StretchedMiddle(image), MakeColor(200, 0, 0));  // the kept copy

    const auto blue = Bmp(0, 0, 200);
    ASSERT_TRUE(image.LoadFromMemory(blue.data(), blue.size()));
    EXPECT_EQ(StretchedMiddle(image), MakeColor(0, 0, 200));

    image.Release();
    EXPECT_EQ(StretchedMiddle(image), MakeColor(0, 0, 0));  // nothing drawn
}

}  // namespace
