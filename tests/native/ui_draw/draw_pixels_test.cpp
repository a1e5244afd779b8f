// Draw attributes on memory surfaces: images in each mode, text alignment,
// ellipsis and mark-up, translucent round rectangles.
#include <gtest/gtest.h>

#include "FakeSkin.h"
#include "test_images.h"
#include "ui/core/AttributePainter.h"
#include "ui/core/Image.h"

namespace QuorUI {
namespace {

using test::FakeSkin;
using test::InkOf;

// Paints images, text, round rectangles and lines onto a surface in memory and reads the pixels
// back. The fixture registers two images and two fonts; a test then calls Surface, which recreates
// the one shared surface, fills it white and returns a context bound to it and to the skin. Each
// such call wipes the previous picture, so results to be compared later are first reduced to an
// Ink box or a colour. Tolerances are used where blending or font metrics decide the value.
constexpr UIColor kWhite = MakeColor(255, 255, 255);
constexpr UIColor kRed = MakeColor(255, 0, 0);
constexpr UIColor kBlue = MakeColor(0, 0, 255);

class DrawPixels : public ::testing::Test {
protected:
    void SetUp() override {
        skin_.AddImage(L"nine", kNinePartPng, sizeof(kNinePartPng));
        skin_.AddImage(L"halves", kHalvesPng, sizeof(kHalvesPng));
        skin_.AddFont(L"songti.12", FontDesc{L"宋体", 12});
        skin_.AddFont(L"songti.14", FontDesc{L"宋体", 14});
    }
    // A white surface of the size and a context for a control of that size.
    PaintContext Surface(int w, int h) {
        surface_.Create(w, h);
        surface_.Fill({0, 0, w, h}, kWhite);
        return PaintContext{surface_, skin_, {w, h}, 0, {}, nullptr};
    }

    FakeSkin skin_;
    UISurface surface_;
};

TEST_F(DrawPixels, PngIsPremultiplied) {
    CImage_UI image;
    ASSERT_TRUE(image.LoadFromMemory(kTranslucentPng, sizeof(kTranslucentPng)));
    EXPECT_TRUE(image.HasAlpha());
    ASSERT_EQ(image.GetWidth(), 2);
    const std::uint32_t* px = image.Surface().Pixels();
    EXPECT_EQ(px[0], 0x80804020u);  // (255,128,64) at alpha 128
    EXPECT_EQ(px[1], 0xFF0A141Eu);
    // Undecodable data is reported through the return value.
    EXPECT_FALSE(CImage_UI().LoadFromMemory("not an image", 12));
}

TEST_F(DrawPixels, DeferredImageDecodesOnFirstUseAndABadOneStaysEmpty) {
    CImage_UI image;
    image.LoadDeferred(kTranslucentPng, sizeof(kTranslucentPng));
    ASSERT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.Surface().Pixels()[1], 0xFF0A141Eu);
    EXPECT_TRUE(image.HasAlpha());

    CImage_UI bad;
    bad.LoadDeferred("not an image", 12);
    // With deferred loading the failure shows on use: the image reports itself empty and drawing
    // returns 0.
    EXPECT_TRUE(bad.IsEmpty());
    EXPECT_EQ(bad.DrawNormal(surface_, {0, 0, 2, 1}, {0, 0, 2, 1}, false, 255), 0);
}

TEST_F(DrawPixels, TranslucentPngBlendsOverTheBackground) {
    auto ctx = Surface(2, 1);
    CImage_UI image;
    ASSERT_TRUE(image.LoadFromMemory(kTranslucentPng, sizeof(kTranslucentPng)));
    image.DrawNormal(surface_, {0, 0, 2, 1}, {0, 0, 2, 1}, false, 255);
    // 128 + 255 * (255 - 128) / 255 per channel: the premultiplied source over white.
    const UIColor c = surface_.ColorAt(0, 0);
    EXPECT_NEAR(ColorR(c), 255, 2);
    // That is 191 for green and 159 for blue; the tolerance of 2 absorbs rounding in the blend.
    EXPECT_NEAR(ColorG(c), 64 + 127, 2);
    EXPECT_NEAR(ColorB(c), 32 + 127, 2);
    EXPECT_EQ(surface_.ColorAt(1, 0), MakeColor(10, 20, 30));
}

TEST_F(DrawPixels, NinePartCutKeepsCornersUnscaled) {
    auto ctx = Surface(100, 40);
    ImageAttribute a;
    a.picfile = L"nine";
    a.margins = {7, 7, 7, 7};
    ASSERT_TRUE(DrawImage(ctx, a));
    // An empty rectpos stands for the whole 20 x 20 image. The draw writes it into the attribute,
    // so drawing modifies its argument.
    EXPECT_EQ(a.rectpos, (UIRect{0, 0, 20, 20}));  // filled in on first use
    struct Probe {
        int x, y;
        UIColor color;
    };
    const UIColor black = 0, grey = MakeColor(128, 128, 128), green = MakeColor(0, 255, 0),
                  yellow = MakeColor(255, 255, 0);
    // The points sit on both sides of each cut. Corner pixels end at 6 and begin again at 100 - 7
    // = 93 and 40 - 7 = 33, so 7 and 92 already belong to the stretched edges. The corners have
    // different colours, and the black dots one pixel in from them would grow or move if a corner
    // were scaled.
    for (const Probe& p : {Probe{1, 1, black},   Probe{0, 0, kRed},     Probe{2, 2, kRed},   Probe{6, 6, kRed},
                           Probe{7, 0, grey},    Probe{0, 7, grey},     Probe{98, 1, black}, Probe{99, 0, green},
                           Probe{93, 6, green},  Probe{92, 6, grey},    Probe{1, 38, black}, Probe{6, 33, kBlue},
                           Probe{98, 38, black}, Probe{93, 33, yellow}, Probe{50, 3, grey},  Probe{3, 20, grey},
                           Probe{96, 20, grey},  Probe{50, 37, grey},   Probe{7, 7, kWhite}, Probe{92, 32, kWhite}}) {
        EXPECT_EQ(surface_.ColorAt(p.x, p.y), p.color) << p.x << "," << p.y;
    }
}

TEST_F(DrawPixels, OnlyBorderLeavesTheCentre) {
    auto ctx = Surface(100, 40);
    ImageAttribute a;
    a.picfile = L"nine";
    a.margins = {7, 7, 7, 7};
    a.onlyBorder = true;
    DrawImage(ctx, a);
    EXPECT_EQ(surface_.ColorAt(0, 0), kRed);
    // Blue makes the check meaningful: on white, an untouched centre and one painted white would
    // look the same.
    surface_.Fill({0, 0, 100, 40}, kBlue);
    EXPECT_EQ(surface_.ColorAt(50, 20), kBlue);
    DrawImage(ctx, a);
    EXPECT_EQ(surface_.ColorAt(50, 20), kBlue);
    // Without margins the centre is the only piece, and onlyBorder drops it, so the surface stays
    // entirely blue.
    a.margins = {};
    surface_.Fill({0, 0, 100, 40}, kBlue);
    DrawImage(ctx, a);
    EXPECT_EQ(InkOf(surface_, kBlue).Any(), false);
}

TEST_F(DrawPixels, TilesRepeatButCapitalTilesStretches) {
    // The 4 x 4 source is red on the left half, blue on the right.
    struct Row {
        const wchar_t* mode;
        UIColor at4;  // x = 4 of an 8 x 4 destination
        UIColor at2;
    };
    // Tiled, a second copy starts at x = 4 with red again, and x = 2 is blue. Stretched to double
    // width, red covers 0 to 3 and blue 4 to 7. Drawn once, the image ends at x = 3 and x = 4
    // stays white.
    for (const Row& row : {Row{L"tiles", kRed, kBlue}, Row{L"Tiles", kBlue, kRed}, Row{L"stretchall", kBlue, kRed},
                           Row{L"normal", kWhite, kBlue}}) {
        auto ctx = Surface(8, 4);
        ImageAttribute a;
        a.picfile = L"halves";
        a.paintMode = ParsePaintMode(row.mode);
        DrawImage(ctx, a);
        EXPECT_EQ(surface_.ColorAt(4, 1), row.at4) << row.mode;
        EXPECT_EQ(surface_.ColorAt(2, 1), row.at2) << row.mode;
    }
}

TEST_F(DrawPixels, ColourKeyAndAlpha) {
    // The colour key is fixed when the image is added, so this test needs a skin of its own.
    FakeSkin keyed;
    keyed.AddImage(L"halves", kHalvesPng, sizeof(kHalvesPng), kRed);
    surface_.Create(4, 4);
    surface_.Fill({0, 0, 4, 4}, kWhite);
    PaintContext ctx{surface_, keyed, {4, 4}, 0, {}, nullptr};
    ImageAttribute a;
    a.picfile = L"halves";
    // The key takes effect through this flag.
    a.transparent = true;
    DrawImage(ctx, a);
    EXPECT_EQ(surface_.ColorAt(0, 0), kWhite);  // red is the key
    EXPECT_EQ(surface_.ColorAt(3, 0), kBlue);

    ctx.controlAlpha = 100;  // fully transparent control
    a.transparent = false;
    surface_.Fill({0, 0, 4, 4}, kWhite);
    DrawImage(ctx, a);
    EXPECT_FALSE(InkOf(surface_, kWhite).Any());
    // The previous draw left no ink, so the surface is still white and needs no refill.
    ctx.controlAlpha = 50;
    DrawImage(ctx, a);
    const UIColor half = surface_.ColorAt(3, 0);
    // At 50 percent the image weighs 127 of 255, so blue over white lowers red to about 255 - 127
    // = 128, while the blue channel is 255 in both colours and stays there.
    EXPECT_NEAR(ColorR(half), 128, 3);
    EXPECT_EQ(ColorB(half), 255);
}

TEST_F(DrawPixels, MissingImageDrawsNothing) {
    auto ctx = Surface(10, 10);
    ImageAttribute a;
    a.picfile = L"nope";
    // FindImage returns null for the unknown id, and the draw reports false instead of failing.
    EXPECT_FALSE(DrawImage(ctx, a));
    EXPECT_FALSE(InkOf(surface_, kWhite).Any());
}

class DrawTextPixels : public DrawPixels {
protected:
    // Takes the attribute by value, so the font set here does not reach the caller's copy. Every
    // call starts from a new white surface, and the returned box stays valid after the next one.
    test::Ink Draw(TextAttribute a, std::wstring_view text, int w = 200, int h = 30) {
        auto ctx = Surface(w, h);
        a.font = L"songti.12";
        DrawTextAttribute(ctx, a, text);
        return InkOf(surface_, kWhite);
    }
};

TEST_F(DrawTextPixels, Alignment) {
    TextAttribute a;
    const auto left = Draw(a, L"Ab中");
    a.horzAlign = HAlign::Right;
    const auto right = Draw(a, L"Ab中");
    a.horzAlign = HAlign::Center;
    const auto centre = Draw(a, L"Ab中");
    ASSERT_TRUE(left.Any());
    EXPECT_LT(left.left, 3);
    // The surface is 200 wide, so its last column is 199; a few columns are allowed for the space
    // around the glyphs.
    EXPECT_GT(right.right, 195);
    EXPECT_NEAR((centre.left + centre.right) / 2, 100, 3);
    EXPECT_NEAR((left.top + left.bottom) / 2, 15, 3);  // vertically centred by default

    a.vertAlign = VAlign::Top;
    EXPECT_LT(Draw(a, L"Ab中").top, 4);
    a.vertAlign = VAlign::Bottom;
    EXPECT_GT(Draw(a, L"Ab中").bottom, 25);
}

TEST_F(DrawTextPixels, EllipsisStaysInsideAndShortensLongText) {
    TextAttribute a;
    // From left 0 a width of 60 ends at column 59, the limit for both the clipped and the
    // shortened text.
    a.width = 60;
    const std::wstring longText = L"设备诊断设备诊断设备诊断";
    const auto cut = Draw(a, longText);
    a.ellipsis = true;
    auto ctx = Surface(200, 30);
    a.font = L"songti.12";
    DrawTextAttribute(ctx, a, longText);
    const auto dotted = InkOf(surface_, kWhite);
    EXPECT_LE(dotted.right, 59);
    EXPECT_LE(cut.right, 59);
    // The last columns hold dots (low, thin ink), not the clipped glyphs.
    int inkTopRow = 30;
    // Finds the highest ink in the last nine columns. Dots sit near the baseline, more than 4 rows
    // below the top of the text, whereas a cut-off glyph would reach higher.
    for (int x = dotted.right - 8; x <= dotted.right; ++x) {
        for (int y = 0; y < 30; ++y) {
            if (surface_.ColorAt(x, y) != kWhite) inkTopRow = std::min(inkTopRow, y);
        }
    }
    EXPECT_GT(inkTopRow, dotted.top + 4);
    // A short text is unchanged by the ellipsis flag.
    EXPECT_EQ(Draw(a, L"IP").right, [&] {
        TextAttribute plain;
        plain.width = 60;
        return Draw(plain, L"IP").right;
    }());
}

TEST_F(DrawTextPixels, BlankThenNormalContinuesOnTheSameLine) {
    TextAttribute a;
    const auto plain = Draw(a, L"在线");
    const auto markup = Draw(a, L"<blank/><normal>在线</normal>");
    // Measures one space in the same font. The surface is recreated for this, which is harmless
    // because both boxes are already taken.
    const int space = [&] {
        auto ctx = Surface(10, 10);
        return surface_.TextExtent(L" ", skin_.FindFont(L"songti.12")).cx;
    }();
    ASSERT_TRUE(plain.Any());
    ASSERT_GT(space, 0);
    // The blank piece leaves no ink but moves the next piece right by the width of a space, on the
    // same line.
    EXPECT_EQ(markup.left, plain.left + space);
    EXPECT_EQ(markup.top, plain.top);
    EXPECT_EQ(markup.right - markup.left, plain.right - plain.left);
    EXPECT_FALSE(Draw(a, L"a < b").Any());  // does not parse: nothing
}

TEST_F(DrawTextPixels, FontPiecesUseTheNamedAttribute) {
    TextAttribute big;
    big.font = L"songti.14";
    big.textColor = L"RGB(255,0,0)";
    auto ctx = Surface(200, 30);
    // The lookup knows only "big" and returns null for "none". It captures by reference, so big
    // has to outlive the context.
    ctx.findTextAttribute = [&](const std::wstring& name) { return name == L"big" ? &big : nullptr; };
    TextAttribute a;
    a.font = L"songti.12";
    DrawTextAttribute(ctx, a, L"<normal>A</normal><font name=\"big\">B</font><font name=\"none\">C</font>");
    bool red = false;
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 30; ++y)
            red = red || (ColorR(surface_.ColorAt(x, y)) > 200 && ColorG(surface_.ColorAt(x, y)) < 60);
    }
    // B takes its colour from the attribute named in the mark-up.
    EXPECT_TRUE(red);
}

TEST_F(DrawTextPixels, GlowFallsBackToPlainText) {
    TextAttribute a;
    a.light = true;
    // Only the presence of ink is checked, so the test holds whether or not a glow is drawn.
    EXPECT_TRUE(Draw(a, L"设备").Any());
}

TEST_F(DrawTextPixels, EndPointAddsWidthAndHeight) {
    auto ctx = Surface(200, 30);
    TextAttribute a;
    a.font = L"songti.12";
    a.left = 4;
    a.top = 2;
    const UISize size = surface_.TextExtent(L"MAC", skin_.FindFont(L"songti.12"));
    // The last argument is the x where the run starts. The result is the run's far corner: 10 + 4
    // plus the text width, and 2 plus its height.
    EXPECT_EQ(DrawTextRun(ctx, a, L"MAC", 10), (UIPoint{10 + 4 + size.cx, 2 + size.cy}));
}

TEST_F(DrawTextPixels, OwnerTextOrTheControlText) {
    TextAttribute own;
    own.font = L"songti.12";
    own.ownerText = true;
    // Returns the ink for one attribute and control text; its right edge tells which of the two
    // strings was drawn.
    auto ink = [&](TextAttribute& a, std::wstring_view controlText) {
        auto ctx = Surface(200, 30);
        DrawAttributeOfKind(ctx, a, controlText);
        return InkOf(surface_, kWhite);
    };
    TextAttribute plain = own;
    plain.ownerText = false;
    const auto wide = ink(plain, L"设备诊断设备诊断");
    const auto narrow = ink(plain, L"IP");
    own.text = L"IP";
    // With ownerText set, the attribute's own "IP" wins over the longer control text.
    EXPECT_EQ(ink(own, L"设备诊断设备诊断").right, narrow.right);
    own.text.clear();  // resolves to nothing: the control's text
    EXPECT_EQ(ink(own, L"设备诊断设备诊断").right, wide.right);
}

TEST_F(DrawPixels, SystemColoursKeepTheirChannelOrder) {
    // Swapped red and blue channels show only in a colour where the two differ; white, black and
    // grey look the same either way.
    for (int index : {5 /* window */, 13 /* highlight */, 15 /* button face */, 8 /* window text */}) {
        Surface(4, 4);
        surface_.Fill({0, 0, 4, 4}, SystemColor(index));
        EXPECT_EQ(surface_.ColorAt(1, 1), static_cast<UIColor>(GetSysColor(index))) << index;
    }
    EXPECT_EQ(SystemColor(5), MakeColor(255, 255, 255));  // Wine's default scheme, as Windows'
}

TEST_F(DrawPixels, RoundrectAlpha) {
    RoundrectAttribute r;
    r.bkColor = L"RGB(255,0,0)";
    r.borderColor = L"RGB(255,0,0)";
    r.roundWidth = r.roundHeight = 4;
    r.alpha = 100;  // fully transparent
    auto ctx = Surface(20, 20);
    DrawRoundrect(ctx, r);
    EXPECT_FALSE(InkOf(surface_, kWhite).Any());
    r.alpha = 0;
    DrawRoundrect(ctx, r);
    EXPECT_EQ(surface_.ColorAt(10, 10), kRed);
    // The opaque draw above left red behind, which would hide the blending.
    surface_.Fill({0, 0, 20, 20}, kWhite);
    r.alpha = 60;
    DrawRoundrect(ctx, r);
    const UIColor blended = surface_.ColorAt(10, 10);
    EXPECT_EQ(ColorR(blended), 255);
    // 60 percent gives 255 - 60 * 255 / 100 = 102, so green drops from 255 to about 153, while red
    // is 255 in both colours.
    EXPECT_NEAR(ColorG(blended), 255 - 102, 2);  // factor 102 of red over white
}

TEST_F(DrawPixels, RoundrectTransparentDrawsOnlyTheOutline) {
    RoundrectAttribute r;
    r.borderColor = L"RGB(0,0,255)";
    r.bkColor = L"RGB(255,0,0)";
    // This flag suppresses the fill even though bkColor is set; the border is still drawn.
    r.transparent = true;
    auto ctx = Surface(20, 20);
    DrawRoundrect(ctx, r);
    EXPECT_EQ(surface_.ColorAt(10, 10), kWhite);
    EXPECT_EQ(surface_.ColorAt(10, 0), kBlue);
}

TEST_F(DrawPixels, LineInControlCoordinates) {
    LineAttribute l;
    l.x1 = 0;
    l.y1 = 5;
    l.x2 = 20;
    l.y2 = 5;
    l.color = L"RGB(0,0,255)";
    auto ctx = Surface(20, 10);
    DrawLine(ctx, l);
    EXPECT_EQ(surface_.ColorAt(10, 5), kBlue);
    // The row above must stay white, which rules out a line that is shifted up or thickened
    // upwards.
    EXPECT_EQ(surface_.ColorAt(10, 4), kWhite);
}

}  // namespace
}  // namespace QuorUI
