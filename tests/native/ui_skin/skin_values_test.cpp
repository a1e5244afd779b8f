/*
 * Checks how text from skin files turns into numbers, colours, rectangles, system names and wide
 * strings, first through the free parsing functions and then through CXMLAttribute on a parsed
 * document. Malformed text is not an error here: numbers fall back to 0 and bad UTF-8 becomes
 * replacement characters. CXMLAttribute adds defaults for missing attributes and writes changes
 * straight into the document it is bound to.
 */
#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"
#include "ui/skin/XMLAttribute.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

using namespace QuorUI;

namespace {

// Reading skips leading blanks, takes one sign and stops at the first character that is not a
// digit, so 0x10 gives 0 and a blank after the sign gives 0 too. Unlike plain atoi, whose overflow
// is undefined, values out of range must end at INT_MAX or INT_MIN.
TEST(SkinValues, IntegersReadLikeAtoi) {
    struct Case {
        const wchar_t* text;
        int value;
    } cases[] = {
        {L"42", 42},
        {L"  -7", -7},
        {L"+3", 3},
        {L"12px", 12},
        {L"px", 0},
        {L"", 0},
        {L"- 1", 0},
        {L"0x10", 0},
        {L"99999999999", INT_MAX},
        {L"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSkinInt(c.text), c.value) << std::string(WideToUtf8(c.text));
}

// Each colour part keeps only its low byte: 300 becomes 44, 256 becomes 0 and -1 becomes 255.
TEST(SkinValues, RgbTextAndRectangles) {
    struct Case {
        const wchar_t* text;
        ColorRef color;
    } cases[] = {
        {L"RGB(38,133,227)", MakeRgb(38, 133, 227)},
        {L"RGB(38, 133, 227)", MakeRgb(38, 133, 227)},  // blanks after commas are fine
        {L"RGB(38 ,133,227)", MakeRgb(38, 0, 0)},       // blanks before a comma stop the reading
        {L"RGB(300,256,-1)", MakeRgb(300 & 0xFF, 0, 0xFF)},
        {L"RGB(1;2;3)", MakeRgb(1, 2, 3)},  // any one separator
        {L"RGB(1,2)", MakeRgb(1, 2, 0)},    // a missing number reads as 0
        {L"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRgbText(c.text), c.color) << WideToUtf8(c.text);

    EXPECT_EQ(ParseRectText(L"7,7,7,7"), (SkinRect{7, 7, 7, 7}));
    EXPECT_EQ(ParseRectText(L"1,-2, 3,4"), (SkinRect{1, -2, 3, 4}));
    EXPECT_EQ(ParseRectText(L"5,6"), (SkinRect{5, 6, 0, 0}));
}

// Colour names must match in case. The numbers are those behind the Win32 COLOR_ and IDC_
// constants, written out because no Windows header is included here.
TEST(SkinValues, SystemNames) {
    EXPECT_EQ(SystemColorIndexByName(L"COLOR_WINDOW"), 5);
    EXPECT_EQ(SystemColorIndexByName(L"COLOR_HOTLIGHT"), 26);
    EXPECT_EQ(SystemColorIndexByName(L"COLOR_MENUBAR"), 30);
    EXPECT_FALSE(SystemColorIndexByName(L"color_window"));
    EXPECT_EQ(SystemCursorIdByName(L"hand"), 32649);
    EXPECT_EQ(SystemCursorIdByName(L"arrow"), 32512);
    EXPECT_FALSE(SystemCursorIdByName(L"pointer"));
}

TEST(SkinValues, Utf8RoundTripWithCharactersBeyondTheBasicPlane) {
    const std::string utf8 = "简体中文 \xF0\x9F\x98\x80 ～";
    std::wstring wide = Utf8ToWide(utf8);
    // Four ideographs, two blanks, the emoji and the wide tilde make 8 characters; the emoji takes
    // two units in UTF-16, hence 9.
    EXPECT_EQ(wide.size(), sizeof(wchar_t) == 2 ? 9u : 8u);  // a surrogate pair where wchar_t is 16 bits
    EXPECT_EQ(WideToUtf8(wide), utf8);
    // The literals are split because a hex escape takes every hex digit that follows, and b is
    // one.
    EXPECT_EQ(Utf8ToWide("a\xFF"
                         "b"),
              L"a\xFFFD"
              L"b");
    EXPECT_EQ(Utf8ToWide("a\xE4\xB8"), L"a\xFFFD");  // truncated sequence
    // Each of the two bytes is replaced separately, so the overlong form can never decode to a
    // slash.
    EXPECT_EQ(Utf8ToWide("\xC0\xAF"), L"\xFFFD\xFFFD");  // overlong "/"
}

// Googletest makes a new fixture for every test, so attributes written in one test are not seen by
// another. The document owns the elements and is declared before the reader bound to them, so it
// is destroyed after it.
class XmlReader : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(doc.Parse(R"xml(<w id="12" name="主窗口" visible="true" enable="TRUE" color="RGB(1, 2,3)"
                                 rect="1,2,3,4" n="  -5x"><!-- c -->text<a/><b/></w>)xml"),
                  tinyxml2::XML_SUCCESS);
        reader.Bind(doc.RootElement());
    }
    tinyxml2::XMLDocument doc;
    CXMLAttribute reader;
};

TEST_F(XmlReader, ReadsTypedValuesAndDefaults) {
    EXPECT_EQ(reader.GetTagName(), L"w");
    EXPECT_EQ(reader.GetInt(L"id", -1), 12);
    EXPECT_EQ(reader.GetInt(L"n", -1), -5);
    EXPECT_EQ(reader.GetInt(L"missing", -1), -1);
    EXPECT_EQ(reader.GetString(L"name"), L"主窗口");
    EXPECT_EQ(reader.GetString(L"missing", L"dflt"), L"dflt");
    EXPECT_TRUE(reader.GetBool(L"visible", false));
    // The attribute is present, so its text decides and the default of true is not used.
    EXPECT_FALSE(reader.GetBool(L"enable", true));  // only "true" is true
    EXPECT_TRUE(reader.GetBool(L"missing", true));
    EXPECT_EQ(reader.GetColor(L"color"), MakeRgb(1, 2, 3));
    EXPECT_EQ(reader.GetColor(L"missing"), 0u);
    EXPECT_EQ(reader.GetRect(L"rect"), (SkinRect{1, 2, 3, 4}));
    EXPECT_EQ(reader.GetRect(L"missing", SkinRect{9, 9, 9, 9}), (SkinRect{9, 9, 9, 9}));

    // A reader bound to no element answers every read with the default, has no children and
    // ignores writes.
    CXMLAttribute unbound;
    EXPECT_EQ(unbound.GetTagName(), L"");
    EXPECT_EQ(unbound.GetInt(L"id", 3), 3);
    EXPECT_EQ(unbound.GetString(L"id", L"d"), L"d");
    CXMLAttribute child;
    EXPECT_FALSE(unbound.FirstChild(child));
    unbound.SetInt(L"id", 1);  // harmless
}

TEST_F(XmlReader, WalksElementsOnlyAndWritesBack) {
    CXMLAttribute child;
    ASSERT_TRUE(reader.FirstChild(child));  // skips the comment and the text
    EXPECT_EQ(child.GetTagName(), L"a");
    // The same object is both the source and the target, so the walk must read its position before
    // overwriting it.
    ASSERT_TRUE(child.NextSibling(child));
    EXPECT_EQ(child.GetTagName(), L"b");
    EXPECT_FALSE(child.NextSibling(child));

    reader.SetInt(L"id", -3);
    // 2^40 does not fit in 32 bits, and 4000000000 is above INT_MAX, so either one would come out
    // wrong if it passed through an int.
    reader.SetInt(L"big", 1LL << 40);
    reader.SetUInt(L"u", 4000000000u);
    reader.SetBool(L"visible", false);
    reader.SetString(L"name", L"名字");
    EXPECT_EQ(reader.GetInt(L"id"), -3);
    // Reading through tinyxml2 shows that the text reached the document itself and that attributes
    // missing before were created.
    EXPECT_STREQ(doc.RootElement()->Attribute("big"), "1099511627776");
    EXPECT_STREQ(doc.RootElement()->Attribute("u"), "4000000000");
    EXPECT_STREQ(doc.RootElement()->Attribute("visible"), "false");
    EXPECT_STREQ(doc.RootElement()->Attribute("name"), "名字");
}

}  // namespace
