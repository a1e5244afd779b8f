// The face of the program's text fonts, and the fonts added to the skin.
#include <gtest/gtest.h>

#include "shell/Fonts.h"
#include "ui/skin/SkinManager.h"

#if defined(_WIN32)
#include "tests/native/ui_skin/ShippedSkin.h"
#endif

using namespace fendrel;

TEST(Fonts, TheTextFacePrefersSongtiThenYaheiThenTheMessageFont) {
    struct Case {
        std::set<std::wstring> installed;
        const wchar_t* expected;
    } cases[] = {
        {{L"宋体", L"微软雅黑", L"Arial"}, L"宋体"},
        {{L"微软雅黑", L"Arial"}, L"微软雅黑"},
        {{L"Arial", L"SimSun", L"宋体 Bold"}, L"Tahoma"},  // exact names only
        {{}, L"Tahoma"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseTextFace(c.installed, L"Tahoma"), c.expected);
}

#if defined(_WIN32)

// The shipped skin defines the three fonts itself (for tools that show it
// without the program); the program's start-up choice must still win.
TEST(Fonts, OverTheShippedSkinTheStartUpChoiceTakesEffect) {
    QuorUI::CSkinManager manager;
    ASSERT_TRUE(LoadShippedSkin(manager));
    ASSERT_NE(manager.FindFontEntry(L"songti.12"), nullptr) << "the skin's own stand-in";
    const std::size_t skinFonts = manager.Fonts().size();
    SetupFonts(manager);
    EXPECT_EQ(manager.Fonts().size(), skinFonts) << "replaced in place, not added twice";

    const std::wstring face = SystemTextFace();  // the choice itself is tested above
    struct Case {
        const wchar_t* id;
        std::wstring face;
        int size;
        int bold;
    } cases[] = {
        {L"tab_focus", L"", 12, 1},  // the system's default face
        {L"songti.12", face, 12, 0},
        {L"songti.14", face, 14, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.id));
        const QuorUI::SkinFontEntry* entry = manager.FindFontEntry(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->desc.face, c.face);
        EXPECT_EQ(entry->desc.size, c.size);
        EXPECT_EQ(entry->desc.bold, c.bold);
        EXPECT_EQ(entry->desc.italic + entry->desc.underline, 0);
        EXPECT_NE(manager.FindFont(c.id), nullptr);
    }
}
#endif
