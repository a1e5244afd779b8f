// The gallery's sample window from the shipped skin: every image decodes,
// the template is found by id and by name, and its pixels are where the
// skin puts them.
#include <gtest/gtest.h>

#include "tools/gallery/GallerySkin.h"
#include "ui/core/Image.h"
#include "ui/skin/Utf.h"

using namespace QuorUI;

namespace {

// The fixture loads the skin anew for each test, and a failed load ends that test before its body
// runs. One test checks the loaded images and the template lookups. The other builds a window from
// a template, paints it into a memory surface and compares single pixels with exact colours.
class GallerySample : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(skin.Load()); }
    gallery::GallerySkin skin;
};

TEST_F(GallerySample, TheSkinLoadsWithEveryImageDecoded) {
    ASSERT_FALSE(skin.Manager().Images().empty());
    for (const SkinImageEntry& e : skin.Manager().Images()) {
        // This has to be an ASSERT, because the next line dereferences the image.
        ASSERT_TRUE(e.image) << WideToUtf8(e.info.id);
        EXPECT_FALSE(e.image->IsEmpty()) << WideToUtf8(e.info.id);
    }
    EXPECT_EQ(skin.FindTemplate(L"gallerysample"), L"900");
    EXPECT_EQ(skin.FindTemplate(L"900"), L"900");
    EXPECT_EQ(skin.FindTemplate(L"no such window"), L"");
    EXPECT_FALSE(skin.MakeWindow(L"no such window"));
}

TEST_F(GallerySample, PaintsThePaletteWhereTheTemplatePutsIt) {
    WindowPtr wnd = skin.MakeWindow(L"gallerysample");
    ASSERT_TRUE(wnd);
    EXPECT_EQ(gallery::WindowSize(*wnd), (UISize{552, 302}));
    EXPECT_GE(gallery::Root(*wnd).Children().size(), 20u);

    UISurface back;
    ASSERT_TRUE(gallery::PaintWindow(*wnd, back));
    ASSERT_EQ(back.Width(), 552);
    struct Case {
        int x, y;
        UIColor color;
        const char* what;
    } cases[] = {
        {2, 2, MakeColor(255, 255, 255), "window background"},
        {300, 290, MakeColor(255, 255, 255), "window background between controls"},
        {200, 44, MakeColor(228, 231, 236), "the rule's line"},
        {26, 62, MakeColor(38, 133, 227), "accent swatch"},
        {287, 62, MakeColor(192, 12, 0), "error swatch"},
        {20, 56, MakeColor(255, 255, 255), "a swatch's rounded corner shows the window"},
        {503, 9, MakeColor(255, 10, 10), "the close button's image"},
    };
    for (const Case& c : cases) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.what;
}

}  // namespace
