// Menu skin templates: what each part reads, the separator and item sizes,
// and the state names an item is drawn with.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include "ui/controls/QuorMenu.h"

using namespace QuorUI;

namespace {

// The document is destroyed on return, so whatever the skin keeps from the XML must be its own
// copy; the tests read names and images after that point. The check is EXPECT because gtest's
// ASSERT macros need a function returning void.
CQuorMenuSkin Parse(const char* xml) {
    tinyxml2::XMLDocument doc;
    EXPECT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS);
    CQuorMenuSkin skin;
    skin.ParseAttributes(*doc.RootElement());
    return skin;
}

// Several tests depend on these values: the separator's rectpos gives its height, the "left" image
// sits inside the frame to test scoping, and the second sidebar omits align to exercise the
// default.
constexpr char kFullSkin[] = R"(
<quormenu id="42" name="m" alpha="30" showdescription="true" shaped="1">
  <image name="separator" picfile="sep" rectpos="0,2,20,11"/>
  <image name="check" picfile="tick"/>
  <frame leftwidth="2" topheight="3" rightwidth="4" bottomheight="5">
    <image name="left" picfile="edge"/>
  </frame>
  <sidebar align="top" width="7" height="12"><text name="title" font="f"/></sidebar>
  <sidebar width="30"/>
  <menuitem height="26" maxwidth="0" iconwidth="24" iconheight="16">
    <image name="normal" picfile="bk"/>
    <caption height="26">
      <text name="normal" font="songti.12"/>
      <text name="hot-default" font="tab_focus"/>
    </caption>
    <description><text name="hot" font="songti.12"/></description>
  </menuitem>
</quormenu>)";

TEST(MenuSkin, ReadsEveryPart) {
    const CQuorMenuSkin skin = Parse(kFullSkin);
    EXPECT_EQ(skin.id, 42);
    EXPECT_EQ(skin.skinName, L"m");
    EXPECT_EQ(skin.alpha, 30);
    EXPECT_TRUE(skin.showDescription);
    EXPECT_TRUE(skin.shaped);
    EXPECT_NE(skin.Find(L"check"), nullptr);
    EXPECT_EQ(skin.Find(L"left"), nullptr) << "frame images belong to the frame";
    EXPECT_EQ(skin.frame.leftWidth, 2);
    EXPECT_EQ(skin.frame.topHeight, 3);
    EXPECT_EQ(skin.frame.rightWidth, 4);
    EXPECT_EQ(skin.frame.bottomHeight, 5);
    EXPECT_NE(skin.frame.Find(L"left"), nullptr);
    // ASSERT stops the test here on a wrong count, since the lines below index both elements.
    ASSERT_EQ(skin.sidebars.size(), 2u);
    EXPECT_EQ(skin.sidebars[0].align, SidebarAlign::Top);
    EXPECT_EQ(skin.sidebars[0].height, 12);
    EXPECT_NE(skin.sidebars[0].FindText(L"title"), nullptr);
    EXPECT_EQ(skin.sidebars[1].align, SidebarAlign::Left) << "left by default";
    EXPECT_EQ(skin.item.height, 26);
    EXPECT_EQ(skin.item.iconWidth, 24);
    EXPECT_EQ(skin.item.iconHeight, 16);
    EXPECT_EQ(skin.item.caption.height, 26);
    EXPECT_NE(skin.item.caption.FindText(L"hot-default"), nullptr);
    EXPECT_NE(skin.item.description.FindText(L"hot"), nullptr);
    // The description defines only "hot", so this lookup must return null and not fall back to the
    // caption's "normal" text.
    EXPECT_EQ(skin.item.description.FindText(L"normal"), nullptr);
    // A skin made from a parsed one starts with id 0 and does not inherit 42.
    EXPECT_EQ(skin.CreateNew()->id, 0);
}

TEST(MenuSkin, SeparatorHeightComesFromTheSeparatorImage) {
    // rectpos "0,2,20,11" runs from top 2 to bottom 11, so the height is 11 - 2 = 9. With no
    // separator image, as in the next check, the height is 5.
    EXPECT_EQ(Parse(kFullSkin).SeparatorHeight(nullptr), 9);
    EXPECT_EQ(Parse(R"(<quormenu id="1"><menuitem height="20"/></quormenu>)").SeparatorHeight(nullptr), 5);
}

// The width is icon + text + 20 of padding: 24 + 50 + 20 = 94. A maxwidth of 80 cuts that to 80,
// 200 leaves it alone, and a missing maxwidth sets no limit.
TEST(MenuSkin, ItemWidthIsIconTextAndPaddingUpToTheLimit) {
    struct Case {
        const char* xml;
        int text;
        int width;
    } cases[] = {
        {R"(<quormenu><menuitem iconwidth="24"/></quormenu>)", 50, 94},
        {R"(<quormenu><menuitem iconwidth="24" maxwidth="80"/></quormenu>)", 50, 80},
        {R"(<quormenu><menuitem iconwidth="24" maxwidth="200"/></quormenu>)", 50, 94},
    };
    for (const Case& c : cases) EXPECT_EQ(Parse(c.xml).ItemWidth(c.text), c.width) << c.xml;
}

// The arguments are disabled, selected and default, in that order. The default flag appends
// "-default" to the normal or hot name, giving the names the template's text elements use.
TEST(MenuSkin, StateNames) {
    EXPECT_EQ(MenuItemStateName(false, false, false), L"normal");
    EXPECT_EQ(MenuItemStateName(false, true, false), L"hot");
    EXPECT_EQ(MenuItemStateName(true, true, false), L"disable") << "disabled wins over selected";
    EXPECT_EQ(MenuItemStateName(false, true, true), L"hot-default");
    EXPECT_EQ(MenuItemStateName(false, false, true), L"normal-default");
}

}  // namespace
