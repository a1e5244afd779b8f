// CUICanvas on its own surface.
#include <gtest/gtest.h>

#include "FakeSkin.h"
#include "ui/core/Canvas.h"

namespace QuorUI {
namespace {

constexpr UIColor kCanvasWhite = MakeColor(255, 255, 255);
constexpr UIColor kGreen = MakeColor(0, 160, 0);

TEST(Canvas, ResizeKeepsContentsAtTheSameSize) {
    CUICanvas canvas;
    ASSERT_TRUE(canvas.Resize(30, 20));
    canvas.Fill({0, 0, 30, 20}, kGreen);
    // Asking for the size the canvas already has must keep the drawn pixels; one more column, 31
    // instead of 30, is enough to lose them.
    canvas.Resize(30, 20);
    EXPECT_EQ(canvas.Surface().ColorAt(5, 5), kGreen);
    canvas.Resize(31, 20);
    EXPECT_NE(canvas.Surface().ColorAt(5, 5), kGreen);
}

TEST(Canvas, RoundRectFillsOnlyWithTheFlag) {
    CUICanvas canvas;
    canvas.Resize(30, 30);
    canvas.Fill({0, 0, 30, 30}, kCanvasWhite);
    canvas.SelectPen({MakeColor(0, 0, 0), 0, 1});
    canvas.SelectBrush({kGreen, CUIBrush::Solid});
    canvas.RoundRect({0, 0, 30, 30}, 6, 6, false);
    EXPECT_EQ(canvas.Surface().ColorAt(15, 15), kCanvasWhite);
    // Black compares equal to 0, so this pixel on the top edge shows that the outline is drawn
    // even while the centre stays white.
    EXPECT_EQ(canvas.Surface().ColorAt(15, 0), 0u);
    canvas.RoundRect({0, 0, 30, 30}, 6, 6, true);
    EXPECT_EQ(canvas.Surface().ColorAt(15, 15), kGreen);
}

TEST(Canvas, TextIsTransparentWhateverTheBackgroundColour) {
    CUICanvas canvas;
    canvas.Resize(80, 20);
    canvas.Fill({0, 0, 80, 20}, kCanvasWhite);
    canvas.SetBkColor(kGreen);
    canvas.SelectFont(CUIFont(L"songti.12", FontDesc{L"宋体", 12}));
    const CUIPen previous = canvas.SelectPen({MakeColor(255, 0, 0), 0, 1});
    // SelectPen hands back the pen it replaces, and on a new canvas that pen's colour is 0.
    EXPECT_EQ(previous.color, 0u);
    canvas.TextAt(2, 2, L"设备");
    bool green = false;
    bool red = false;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            const UIColor c = canvas.Surface().ColorAt(x, y);
            green = green || c == kGreen;
            // Smoothed strokes blend red into white, so anything clearly red counts; white itself
            // fails because its green channel is 255.
            red = red || (ColorR(c) > 200 && ColorG(c) < 80);
        }
    }
    EXPECT_FALSE(green);
    EXPECT_TRUE(red);  // the text colour follows the pen
    EXPECT_GT(canvas.TextExtent(L"设备").cx, 12);
    EXPECT_GT(canvas.TextMetrics().height, 10);
}

TEST(Canvas, BlitAndInvert) {
    CUICanvas a;
    CUICanvas b;
    a.Resize(10, 10);
    b.Resize(10, 10);
    a.Fill({0, 0, 10, 10}, kGreen);
    b.Fill({0, 0, 10, 10}, kCanvasWhite);
    // The rectangle is the target and the point is where reading starts in the source: (7, 7) lies
    // inside the copied square, (2, 2) outside it.
    b.Blit({5, 5, 10, 10}, a, {0, 0});
    EXPECT_EQ(b.Surface().ColorAt(7, 7), kGreen);
    EXPECT_EQ(b.Surface().ColorAt(2, 2), kCanvasWhite);
    b.Invert({0, 0, 5, 5});
    // Inverting turns each 255 of white into 0.
    EXPECT_EQ(b.Surface().ColorAt(2, 2), 0u);
}

}  // namespace
}  // namespace QuorUI
