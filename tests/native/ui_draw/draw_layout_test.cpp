// Drawing arithmetic: attribute values, the nine-part cut, tiles, the
// cursor-following piece, alpha, pixel premultiplication and scaling.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <vector>

#include "ui/core/BaseSkin.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/DrawLayout.h"
#include "ui/core/PixelOps.h"
#include "ui/core/TextMarkup.h"

namespace QuorUI {
namespace {

// Checks the calculations behind drawing with exact numbers and without a surface. Attribute text
// becomes enums, masks and alpha values; rectangles are cut into source and destination pieces;
// pixels are premultiplied and scaled; mark-up and XML elements turn into pieces and attributes.
// Rectangles are written left, top, right, bottom, with right and bottom exclusive, so {0, 0, 7,
// 7} is 7 pixels wide. The XML tests share a fixture that owns the parsed document for as long as
// its elements are in use.
TEST(DrawValues, PaintModeIsCaseSensitive) {
    struct Row {
        const wchar_t* text;
        PaintMode mode;
    };
    // Any spelling that is not matched exactly, the empty one included, falls back to Stretch, so
    // a capital letter changes how an image is painted.
    for (const Row& row :
         {Row{L"normal", PaintMode::Normal}, Row{L"tiles", PaintMode::Tiles}, Row{L"Tiles", PaintMode::Stretch},
          Row{L"Normal", PaintMode::Stretch}, Row{L"stretchall", PaintMode::Stretch}, Row{L"", PaintMode::Stretch}}) {
        EXPECT_EQ(ParsePaintMode(row.text), row.mode) << row.text;
    }
}

TEST(DrawValues, AlignmentFallbacks) {
    EXPECT_EQ(ParseVertAlign(L"top"), VAlign::Top);
    EXPECT_EQ(ParseVertAlign(L"bottom"), VAlign::Bottom);
    // The two parsers fall back differently: an unknown vertical word means Center, an unknown
    // horizontal one means Left.
    EXPECT_EQ(ParseVertAlign(L"middle"), VAlign::Center);
    EXPECT_EQ(ParseHorzAlign(L"center"), HAlign::Center);
    EXPECT_EQ(ParseHorzAlign(L"right"), HAlign::Right);
    EXPECT_EQ(ParseHorzAlign(L"Center"), HAlign::Left);
    EXPECT_EQ(ParseHorzAlign(L"justify"), HAlign::Left);
}

TEST(DrawValues, StateMasksAndMatching) {
    EXPECT_EQ(ParseStateMask(L"normal|checked"), StateNormal | StateChecked);
    EXPECT_EQ(ParseStateMask(L"all"), 0x1FFu);
    // Unknown words add no bits and do not spoil the known ones beside them.
    EXPECT_EQ(ParseStateMask(L"bogus|hot"), StateHot);
    EXPECT_EQ(ParseStateMask(L""), 0u);

    ImageAttribute both;
    both.stateMask = StateNormal | StateChecked;
    // Sharing one bit is not enough. Normal is in the mask but Unchecked is not, so the state is
    // refused; a mask may, however, hold more bits than the state, as StateAll does for StateHot
    // below.
    EXPECT_FALSE(AttributeMatchesState(both, StateNormal | StateUnchecked));
    EXPECT_TRUE(AttributeMatchesState(both, StateNormal | StateChecked));
    ImageAttribute none;  // no "state": found only by name
    EXPECT_FALSE(AttributeMatchesState(none, StateAll));
    ImageAttribute all;
    all.stateMask = StateAll;
    EXPECT_TRUE(AttributeMatchesState(all, StateHot));
    all.visible = false;
    // An invisible attribute is refused even though its mask covers the state.
    EXPECT_FALSE(AttributeMatchesState(all, StateHot));
}

TEST(DrawValues, AlphaPercents) {
    EXPECT_EQ(ImageAlphaByte(0), 255);
    // The percentage is transparency, not opacity: (100 - 50) * 255 / 100 is 127.5, cut to 127. A
    // value above 100 counts as opaque.
    EXPECT_EQ(ImageAlphaByte(50), 127);
    EXPECT_EQ(ImageAlphaByte(100), 0);
    EXPECT_EQ(ImageAlphaByte(101), 255);
    EXPECT_EQ(RoundrectBlendFactor(100), 0);
    EXPECT_EQ(RoundrectBlendFactor(40), 153);
    // The rounding differs from the image version: 255 - 1 * 255 / 100 is 255 - 2 = 253, while
    // scaling the remaining 99 percent would give 252. The two functions are therefore not
    // interchangeable.
    EXPECT_EQ(RoundrectBlendFactor(1), 253);
}

TEST(DrawLayout, PlacementMovesAndSizes) {
    EXPECT_EQ(PlacementRect({100, 40}, 0, 0, 0, 0), (UIRect{0, 0, 100, 40}));
    // A width or height of 0 keeps the control's far edge, so an offset of 5 shrinks the rectangle
    // to 95 pixels instead of moving it. With a width of 20 the right edge becomes 5 + 20 = 25.
    EXPECT_EQ(PlacementRect({100, 40}, 5, 6, 0, 0), (UIRect{5, 6, 100, 40}));
    EXPECT_EQ(PlacementRect({100, 40}, 5, 6, 20, 10), (UIRect{5, 6, 25, 16}));
}

TEST(DrawLayout, NinePartCutKeepsCornersUnscaled) {
    // The cuts fall at 7 and 20 - 7 = 13 in the source, and at 7, 100 - 7 = 93 and 40 - 7 = 33 in
    // the destination. Corners stay 7 x 7, while the top edge stretches from 6 to 86 columns.
    const auto pieces = NinePartCut({0, 0, 20, 20}, {0, 0, 100, 40}, {7, 7, 7, 7}, false);
    ASSERT_EQ(pieces.size(), 9u);
    const ImagePiece expected[] = {
        {{0, 0, 7, 7}, {0, 0, 7, 7}, true},          {{7, 0, 13, 7}, {7, 0, 93, 7}, false},
        {{13, 0, 20, 7}, {93, 0, 100, 7}, true},     {{0, 7, 7, 13}, {0, 7, 7, 33}, false},
        {{7, 7, 13, 13}, {7, 7, 93, 33}, false},     {{13, 7, 20, 13}, {93, 7, 100, 33}, false},
        {{0, 13, 7, 20}, {0, 33, 7, 40}, true},      {{7, 13, 13, 20}, {7, 33, 93, 40}, false},
        {{13, 13, 20, 20}, {93, 33, 100, 40}, true},
    };
    // The order is part of the check: row by row from the top left, with the centre at index 4.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(pieces[i].src, expected[i].src) << i;
        EXPECT_EQ(pieces[i].dst, expected[i].dst) << i;
        EXPECT_EQ(pieces[i].corner, expected[i].corner) << i;
    }
}

TEST(DrawLayout, NinePartCutWithoutMargins) {
    const auto whole = NinePartCut({2, 3, 22, 13}, {0, 0, 50, 50}, {}, false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].src, (UIRect{2, 3, 22, 13}));
    EXPECT_EQ(whole[0].dst, (UIRect{0, 0, 50, 50}));
    EXPECT_FALSE(whole[0].corner);
    // The last argument drops the centre. Without margins the centre is the only piece, so nothing
    // remains; with margins 8 of the 9 are left.
    EXPECT_TRUE(NinePartCut({0, 0, 20, 20}, {0, 0, 50, 50}, {}, true).empty());
    EXPECT_EQ(NinePartCut({0, 0, 20, 20}, {0, 0, 50, 50}, {7, 7, 7, 7}, true).size(), 8u);
}

TEST(DrawLayout, NormalDrawsOnceFromTopLeft) {
    EXPECT_EQ(NormalPiece({0, 0, 20, 10}, {5, 5, 105, 45}), (BlitPiece{{0, 0, 20, 10}, {5, 5, 25, 15}}));
    // A smaller destination crops the source instead of scaling it: 8 x 6 pixels from (3,4) end at
    // (11,10).
    EXPECT_EQ(NormalPiece({3, 4, 23, 14}, {0, 0, 8, 6}), (BlitPiece{{3, 4, 11, 10}, {0, 0, 8, 6}}));
    // A destination without width has no piece at all, rather than an empty one.
    EXPECT_FALSE(NormalPiece({0, 0, 20, 10}, {0, 0, 0, 5}).has_value());
}

TEST(DrawLayout, TilesRepeatAndCutTheLastRowAndColumn) {
    // The destination is 50 x 30, so the columns are 20, 20 and 10 wide and the rows 20 and 10
    // high, six pieces in row order. Index 2 therefore ends the first row and index 5 is the
    // bottom right remnant, both cropped and not squeezed.
    const auto pieces = TilePieces({0, 0, 20, 20}, {10, 0, 60, 30});
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0], (BlitPiece{{0, 0, 20, 20}, {10, 0, 30, 20}}));
    EXPECT_EQ(pieces[2], (BlitPiece{{0, 0, 10, 20}, {50, 0, 60, 20}}));
    EXPECT_EQ(pieces[5], (BlitPiece{{0, 0, 10, 10}, {50, 20, 60, 30}}));
}

TEST(DrawLayout, CursorFollowingPiece) {
    // Centred on the cursor, bottom aligned because the source is lower.
    EXPECT_EQ(CursorFollowPiece({0, 0, 20, 4}, {0, 0, 100, 10}, 50), (BlitPiece{{0, 0, 20, 4}, {40, 6, 60, 10}}));
    // Sticking out on the left: kept inside, the source narrowed in proportion.
    EXPECT_EQ(CursorFollowPiece({0, 0, 20, 4}, {0, 0, 100, 10}, 4), (BlitPiece{{6, 0, 20, 4}, {0, 6, 14, 10}}));
    // Centred on 99 the piece would span 89 to 109; the edge at 100 leaves 11 columns, and the
    // source is cut to its first 11.
    EXPECT_EQ(CursorFollowPiece({0, 0, 20, 4}, {0, 0, 100, 10}, 99), (BlitPiece{{0, 0, 11, 4}, {89, 6, 100, 10}}));
    // Wider source than destination: the piece is the destination's width.
    EXPECT_EQ(CursorFollowPiece({0, 0, 40, 20}, {0, 0, 10, 10}, 5), (BlitPiece{{0, 0, 40, 20}, {0, 0, 10, 10}}));
}

TEST(DrawLayout, CharacterCellsWrapAndStop) {
    const std::wstring text = L"abcde";
    // The row pitch is 12 + 4 = 16. A third character would end at 30, past the width of 25, so it
    // wraps; the fifth gets no cell.
    const auto cells = CharacterCells({10, 10, 10, 10, 10}, text, {0, 0, 25, 40}, 12, 4);
    // Two per row of 16 pixels; the third row would end at 48 > 40.
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1], (UIRect{10, 0, 20, 16}));
    EXPECT_EQ(cells[2], (UIRect{0, 16, 10, 32}));
}

TEST(Pixels, PremultiplyUsesIntegerDivision) {
    std::vector<std::uint32_t> px = {0x80FF8040u, 0xFF0A141Eu, 0x00FFFFFFu};
    Premultiply(px);
    // With alpha 128 the channels become 255 * 128 / 255 = 128, 128 * 128 / 255 = 64 and 64 * 128
    // / 255 = 32, fractions dropped. Full alpha changes nothing, and zero alpha clears the colour
    // as well.
    EXPECT_EQ(px[0], 0x80804020u);
    EXPECT_EQ(px[1], 0xFF0A141Eu);
    EXPECT_EQ(px[2], 0x00000000u);
}

TEST(Pixels, AreaAverageStretch) {
    const std::uint32_t src[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF102030u, 0xFF405060u};
    const PixelView view{src, 2, 2, 2};
    std::uint32_t same[4] = {};
    StretchAreaAverage(view, {0, 0, 2, 2}, same, 2, 2);
    EXPECT_EQ(std::vector<std::uint32_t>(same, same + 4), std::vector<std::uint32_t>(src, src + 4));
    std::uint32_t half = 0;
    StretchAreaAverage(view, {0, 0, 2, 1}, &half, 1, 1);
    // The mean of 0 and 255 is 127.5, rounded up to 128, unlike the truncation in Premultiply.
    EXPECT_EQ(half, 0xFF808080u);
    std::uint32_t wide[8] = {};
    StretchAreaAverage(view, {0, 0, 2, 1}, wide, 8, 1);
    EXPECT_EQ(wide[0], 0xFF000000u);
    // Each source pixel covers four of the eight outputs, so the change falls between index 3 and
    // 4 with no mixed colours when enlarging.
    EXPECT_EQ(wide[3], 0xFF000000u);
    EXPECT_EQ(wide[4], 0xFFFFFFFFu);
}

TEST(Markup, PiecesPlainAndInvalid) {
    const auto blank = ParseMarkup(L"<blank/><normal>在线</normal>");
    ASSERT_EQ(blank.kind, MarkupResult::Kind::Pieces);
    ASSERT_EQ(blank.pieces.size(), 2u);
    EXPECT_EQ(blank.pieces[0].kind, MarkupPiece::Kind::Blank);
    EXPECT_EQ(blank.pieces[0].text, L" ");
    EXPECT_EQ(blank.pieces[1].kind, MarkupPiece::Kind::Normal);
    EXPECT_EQ(blank.pieces[1].text, L"在线");

    // The loose text between the elements and the unknown i element are dropped, which leaves two
    // pieces.
    const auto mixed = ParseMarkup(L"<font name=\"bold\">A</font> between <i>x</i><normal>B</normal>");
    ASSERT_EQ(mixed.pieces.size(), 2u);
    EXPECT_EQ(mixed.pieces[0].fontAttribute, L"bold");
    EXPECT_EQ(mixed.pieces[0].text, L"A");
    EXPECT_EQ(mixed.pieces[1].text, L"B");

    EXPECT_EQ(ParseMarkup(L"plain text").kind, MarkupResult::Kind::Plain);
    // Text that contains a "<" but does not parse is Invalid and not Plain, so callers must tell
    // the two apart.
    EXPECT_EQ(ParseMarkup(L"a < b").kind, MarkupResult::Kind::Invalid);
}

class AttributeXml : public ::testing::Test {
protected:
    // The returned element lives inside doc_, so it lasts until the next Parse call or the end of
    // the test. The text must contain a root element, because the pointer is dereferenced
    // unchecked.
    const tinyxml2::XMLElement& Parse(const char* xml) {
        doc_.Parse(xml);
        return *doc_.RootElement();
    }
    tinyxml2::XMLDocument doc_;
};

TEST_F(AttributeXml, ImageWithEveryField) {
    auto a = ParseDrawAttribute(Parse(R"xml(<image name="bg" state="hot|down" left="2" top="-3" width="40" height=" 12x"
      picfile="@btn" rectpos="0,20,60,40" rectmargin="7, 7,7,7" paintmode="tiles" onlyborder="true"
      alpha="30" transparent="true" visible="false"/>)xml"));
    ASSERT_TRUE(a);
    const auto& img = static_cast<const ImageAttribute&>(*a);
    EXPECT_EQ(img.kind, DrawKind::Image);
    EXPECT_EQ(img.name, L"bg");
    EXPECT_EQ(img.stateMask, StateHot | StateDown);
    EXPECT_EQ(img.top, -3);
    // The leading blank and the trailing "x" in " 12x" are tolerated.
    EXPECT_EQ(img.height, 12);
    EXPECT_EQ(img.picfile, L"@btn");
    EXPECT_EQ(img.rectpos, (UIRect{0, 20, 60, 40}));
    EXPECT_EQ(img.margins.right, 7);
    EXPECT_EQ(img.paintMode, PaintMode::Tiles);
    EXPECT_TRUE(img.onlyBorder);
    EXPECT_EQ(img.alpha, 30);
    EXPECT_TRUE(img.transparent);
    EXPECT_FALSE(img.visible);
}

TEST_F(AttributeXml, TextDefaultsAndGlowOnlyForTrue) {
    auto a = ParseDrawAttribute(Parse(R"xml(<text light="songti.12" font="songti.12"/>)xml"));
    ASSERT_TRUE(a);
    const auto& t = static_cast<const TextAttribute&>(*a);
    // Only the word "true" switches light on; a font id in its place leaves it off.
    EXPECT_FALSE(t.light);
    EXPECT_EQ(t.vertAlign, VAlign::Center);
    EXPECT_EQ(t.horzAlign, HAlign::Left);
    EXPECT_TRUE(t.singleLine);
    EXPECT_TRUE(t.richText);
    EXPECT_EQ(t.glowSize, 3);
    EXPECT_EQ(t.font, L"songti.12");
    // An element name that is no draw attribute gives a null result.
    EXPECT_FALSE(ParseDrawAttribute(Parse("<quorbutton/>")));
}

TEST_F(AttributeXml, BaseSkinReadsTheReducedSet) {
    CBaseSkin skin;
    skin.ParseAttributes(Parse(R"xml(<item name="menu"><text name="normal" ellipsis="true" horzalign="right" text="x"/>
      <roundrect name="hot" alpha="50" bkcolor="RGB(1,2,3)"/><other/></item>)xml"));
    EXPECT_EQ(skin.Name(), L"menu");
    // The unknown element "other" is skipped, leaving the text and the roundrect.
    ASSERT_EQ(skin.Attributes().size(), 2u);
    const TextAttribute* text = skin.FindText(L"normal");
    ASSERT_NE(text, nullptr);
    // This reader ignores ellipsis and text here, and alpha below, although the XML sets them;
    // they keep their defaults.
    EXPECT_FALSE(text->ellipsis);
    EXPECT_TRUE(text->text.empty());
    EXPECT_EQ(text->horzAlign, HAlign::Right);
    const auto* rr = static_cast<const RoundrectAttribute*>(skin.Find(L"hot"));
    EXPECT_EQ(rr->alpha, 0);
    EXPECT_EQ(rr->bkColor, L"RGB(1,2,3)");

    // The copy has attributes of its own: rr still points into the first skin and must not see the
    // change made through the copy.
    CBaseSkin copy(skin);
    static_cast<RoundrectAttribute*>(copy.Find(L"hot"))->bkColor = L"white";
    EXPECT_EQ(rr->bkColor, L"RGB(1,2,3)");
}

}  // namespace
}  // namespace QuorUI
