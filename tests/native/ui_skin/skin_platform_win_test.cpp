// The Win32 side of the skin layer, checked against the system itself.
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinPlatform.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace QuorUI;

namespace {

// The expected values are read from the running system, because colours depend on the user's
// settings. 5 and 13 are the Win32 indexes of the window and highlight colours. An unknown cursor
// name gives null, not a default arrow.
TEST(SkinPlatformWin, SystemColoursAndCursors) {
    EXPECT_EQ(skinplat::SystemColor(5), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(skinplat::SystemColor(13), GetSysColor(COLOR_HIGHLIGHT));
    CSkinManager manager;
    EXPECT_EQ(manager.ParseColor(L"#COLOR_WINDOW"), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(manager.ParseColor(L"#COLOR_BTNFACE"), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(manager.FindCursor(L"hand"), LoadCursorW(nullptr, IDC_HAND));
    EXPECT_EQ(manager.FindCursor(L"ibeam"), LoadCursorW(nullptr, IDC_IBEAM));
    EXPECT_EQ(manager.FindCursor(L"sizewe"), LoadCursorW(nullptr, IDC_SIZEWE));
    EXPECT_EQ(manager.FindCursor(L"pointer"), nullptr);
}

TEST(SkinPlatformWin, FontsAreCreatedFromTheDescription) {
    CSkinManager manager;
    // The flags 1, 0, 1, 0 must come out as bold and underlined but not italic.
    const SkinFontDesc* desc = manager.AddFont(SkinFontDesc{L"tab_focus", L"Tahoma", 12, 1, 0, 1, 0});
    ASSERT_TRUE(desc);
    auto font = static_cast<HFONT>(manager.FindFont(L"tab_focus"));
    ASSERT_TRUE(font);
    LOGFONTW lf{};
    ASSERT_NE(GetObjectW(font, sizeof lf, &lf), 0);
    // A negative lfHeight asks GDI for a character height of 12; a positive one would mean the
    // cell height.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_TRUE(lf.lfUnderline);
    EXPECT_FALSE(lf.lfItalic);
    EXPECT_EQ(lf.lfQuality, CLEARTYPE_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, L"Tahoma");
    EXPECT_FALSE(skinplat::SystemGuiFontFace().empty());
}

TEST(SkinPlatformWin, EntryNamesUseTheAnsiCodePage) {
    EXPECT_EQ(skinplat::ToAnsi(L"btn_normal"), "btn_normal");
    // The expected bytes belong to code page 936; another ANSI code page converts the character
    // differently, so the check is left out there.
    if (GetACP() == 936) {
        EXPECT_EQ(skinplat::ToAnsi(L"中"), "\xD6\xD0");
    }
}

}  // namespace
