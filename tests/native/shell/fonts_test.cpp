// The face of the program's text fonts, and the fonts added to the skin.
#include <gtest/gtest.h>

#include "shell/Fonts.h"
#include "ui/skin/SkinManager.h"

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
TEST(Fonts, SetupAddsThreeFontsAndKeepsTheSkinsOwn) {
    QuorUI::CSkinManager manager;
    QuorUI::SkinFontDesc own;
    own.id = L"songti.14";
    own.face = L"Own Face";
    own.size = 20;
    manager.AddFont(own);
    SetupFonts(manager);

    const auto& fonts = manager.Fonts();
    ASSERT_EQ(fonts.size(), 3u);
    const QuorUI::SkinFontDesc* tab = nullptr;
    const QuorUI::SkinFontDesc* s12 = nullptr;
    const QuorUI::SkinFontDesc* s14 = nullptr;
    for (const auto& f : fonts) {
        if (f.desc.id == L"tab_focus") tab = &f.desc;
        if (f.desc.id == L"songti.12") s12 = &f.desc;
        if (f.desc.id == L"songti.14") s14 = &f.desc;
    }
    ASSERT_TRUE(tab && s12 && s14);
    EXPECT_EQ(tab->size, 12);
    EXPECT_EQ(tab->bold, 1);
    EXPECT_EQ(s12->size, 12);
    EXPECT_FALSE(s12->face.empty());
    EXPECT_EQ(s12->bold, 0);
    EXPECT_EQ(s14->face, L"Own Face");  // the skin's font stays
    EXPECT_EQ(s14->size, 20);
}
#endif
