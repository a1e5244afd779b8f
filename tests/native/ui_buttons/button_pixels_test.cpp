// The gallery pages of buttons and statics from the shipped skin, painted
// under Wine into memory surfaces: the states of buttons as the mouse and
// keys change them, text measured with real fonts for autolength and rich
// pieces, and the selection's colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "tests/native/ui_base/TestSupport.h"
#include "tests/native/ui_buttons/ButtonGallery.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorStatic.h"
#include "ui/skin/Utf.h"

using namespace QuorUI;

namespace {

// The skin's palette (skin/make-images.sh).
constexpr UIColor kAccent = MakeColor(38, 133, 227);
constexpr UIColor kAccentHot = MakeColor(70, 153, 235);
constexpr UIColor kAccentDown = MakeColor(28, 112, 196);
constexpr UIColor kDisabledFill = MakeColor(235, 236, 238);
constexpr UIColor kWhite = MakeColor(255, 255, 255);
constexpr UIColor kHotFill = MakeColor(246, 249, 253);
constexpr UIColor kDownFill = MakeColor(236, 242, 250);

bool Near(UIColor a, UIColor b) {
    return std::abs(ColorR(a) - ColorR(b)) <= 2 && std::abs(ColorG(a) - ColorG(b)) <= 2 &&
           std::abs(ColorB(a) - ColorB(b)) <= 2;
}

std::string Rgb(UIColor c) {
    return "RGB(" + std::to_string(ColorR(c)) + "," + std::to_string(ColorG(c)) + "," + std::to_string(ColorB(c)) +
           ")";
}

class ButtonGalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fendrel_test::RegisterButtonFamily(skin);
        ASSERT_TRUE(skin.Load());
    }

    CQuorUIBase& Open(const wchar_t* id) {
        wnd = skin.MakeWindow(id);
        EXPECT_TRUE(wnd);
        return gallery::Root(*wnd);
    }
    template <class T>
    T& Named(const wchar_t* name) {
        auto* control = dynamic_cast<T*>(fendrel_test::FindNamed(gallery::Root(*wnd), name));
        EXPECT_NE(control, nullptr) << WideToUtf8(name);
        return *control;
    }
    UIColor PixelAt(int x, int y) {
        EXPECT_TRUE(gallery::PaintWindow(*wnd, back));
        return back.ColorAt(x, y);
    }

    fendrel_test::RecordingBridge bridge;  // the controls have no real host
    gallery::GallerySkin skin;
    WindowPtr wnd{nullptr, [](CQuorWnd*) {}};
    UISurface back;
};

TEST_F(ButtonGalleryTest, ButtonStatesShowTheirImages) {
    // Each step acts on the primary button at (16, 66) or the secondary one
    // at (16, 132), both 88 x 28, then a pixel left of the label is read.
    struct Step {
        const char* what;
        const wchar_t* button;
        std::function<void(CQuorButton&)> act;
        UIPoint pixel;
        UIColor color;
    } steps[] = {
        {"primary normal", L"primary_normal", [](CQuorButton&) {}, {22, 80}, kAccent},
        {"primary hot", L"primary_normal", [](CQuorButton& b) { b.OnMouseMove(0, {30, 80}); }, {22, 80}, kAccentHot},
        {"primary down", L"primary_normal", [](CQuorButton& b) { b.OnLButtonDown(0, {30, 80}); }, {22, 80},
         kAccentDown},
        {"primary released", L"primary_normal", [](CQuorButton& b) { b.OnLButtonUp(0, {30, 80}); }, {22, 80},
         kAccent},
        {"primary disabled", L"primary_normal", [](CQuorButton& b) { b.SetEnabled(false); }, {22, 80},
         kDisabledFill},
        {"secondary normal", L"secondary_normal", [](CQuorButton&) {}, {22, 146}, kWhite},
        {"secondary hot", L"secondary_normal", [](CQuorButton& b) { b.OnMouseMove(0, {30, 146}); }, {22, 146},
         kHotFill},
        {"secondary down", L"secondary_normal", [](CQuorButton& b) { b.OnLButtonDown(0, {30, 146}); }, {22, 146},
         kDownFill},
        {"secondary left", L"secondary_normal", [](CQuorButton& b) { b.OnMouseLeave(0, {0, 0}); }, {22, 146},
         kWhite},
        {"a skin-disabled button", L"secondary_disable", [](CQuorButton&) {}, {310, 146}, kDisabledFill},
    };
    Open(L"920");
    for (const Step& s : steps) {
        s.act(Named<CQuorButton>(s.button));
        const UIColor got = PixelAt(s.pixel.x, s.pixel.y);
        EXPECT_TRUE(Near(got, s.color)) << s.what << ": " << Rgb(got) << " instead of " << Rgb(s.color);
    }
}

TEST_F(ButtonGalleryTest, CheckedBoxesAndRadiosShowTheCheckedImages) {
    // The box of a check box is 14 x 14 one pixel below its top; its centre
    // shows the fill: white unchecked, accent checked.
    Open(L"921");
    auto& box = Named<CQuorButton>(L"check_normal");  // at (16, 66)
    const UIPoint fill{16 + 3, 66 + 1 + 10};         // inside the box, off the tick
    EXPECT_TRUE(Near(PixelAt(fill.x, fill.y), kWhite));
    box.OnLButtonDown(0, {20, 70});
    box.OnLButtonUp(0, {20, 70});
    ASSERT_TRUE(box.IsChecked());
    EXPECT_TRUE(Near(PixelAt(fill.x, fill.y), kAccent)) << Rgb(PixelAt(fill.x, fill.y));
    box.OnMouseMove(0, {20, 70});
    EXPECT_TRUE(Near(PixelAt(fill.x, fill.y), kAccentHot)) << Rgb(PixelAt(fill.x, fill.y));
    box.SetEnabled(false);
    EXPECT_TRUE(Near(PixelAt(fill.x, fill.y), kDisabledFill)) << Rgb(PixelAt(fill.x, fill.y));

    // Radio group 2: the checked dot moves from "standard" (16, 112) to
    // "LAN" (232, 112) when that one is clicked.
    Open(L"922");
    auto& lan = Named<CQuorButton>(L"mode_lan_hot");
    const UIPoint standardDot{16 + 7, 112 + 1 + 7};
    const UIPoint lanDot{232 + 7, 112 + 1 + 7};
    EXPECT_TRUE(Near(PixelAt(standardDot.x, standardDot.y), kAccent));
    EXPECT_TRUE(Near(PixelAt(lanDot.x, lanDot.y), kWhite));
    lan.OnLButtonDown(0, {240, 118});
    lan.OnLButtonUp(0, {240, 118});
    EXPECT_TRUE(Near(PixelAt(standardDot.x, standardDot.y), kWhite));
    EXPECT_TRUE(Near(PixelAt(lanDot.x, lanDot.y), kAccent));
}

TEST_F(ButtonGalleryTest, AutolengthAndRichPiecesUseTheRealTextWidth) {
    Open(L"924");
    const UIRect parent = Named<CQuorUIBase>(L"auto_parent").GetRect();
    const auto& shortText = Named<CQuorStatic>(L"auto_short");
    const auto& longText = Named<CQuorStatic>(L"auto_long");
    // Three 12-pixel characters: about 36 pixels.
    EXPECT_GE(shortText.GetRect().Width(), 30);
    EXPECT_LE(shortText.GetRect().Width(), 42);
    EXPECT_GT(longText.GetTextWidth(), parent.Width());
    EXPECT_EQ(longText.GetRect().right, parent.right - 4);

    const auto& left = Named<CQuorStatic>(L"rich_left");
    const auto& centre = Named<CQuorStatic>(L"rich_center");
    const auto& right = Named<CQuorStatic>(L"rich_right");
    ASSERT_EQ(left.Children().size(), 2u);
    ASSERT_EQ(centre.Children().size(), 5u);
    ASSERT_EQ(right.Children().size(), 3u);
    EXPECT_EQ(left.Children().front()->GetRect().left, left.GetRect().left);
    EXPECT_EQ(right.Children().back()->GetRect().right, right.GetRect().right);
    const int gapLeft = centre.Children().front()->GetRect().left - centre.GetRect().left;
    const int gapRight = centre.GetRect().right - centre.Children().back()->GetRect().right;
    EXPECT_LE(std::abs(gapLeft - gapRight), 1);
    // Pieces follow each other without gaps or overlaps.
    for (std::size_t i = 1; i < centre.Children().size(); ++i) {
        EXPECT_EQ(centre.Children()[i]->GetRect().left, centre.Children()[i - 1]->GetRect().right) << i;
    }
    // The image piece shows the checked box in accent.
    const UIRect icon = centre.Children().front()->GetRect();
    EXPECT_TRUE(Near(PixelAt(icon.left + 3, icon.top + 10), kAccent));
}

TEST_F(ButtonGalleryTest, SelectionIsDrawnInItsColours) {
    Open(L"923");
    auto& serial = Named<CQuorStatic>(L"serial_selected");
    const UIRect r = serial.GetRect();
    // Accent pixels along the middle of the first characters.
    auto accentPixels = [&] {
        PixelAt(0, 0);
        int n = 0;
        for (int x = r.left; x < r.left + 20; ++x) n += Near(back.ColorAt(x, r.top + r.Height() / 2), kAccent) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(accentPixels(), 0);
    serial.SelectAll();
    EXPECT_GE(accentPixels(), 10);
    EXPECT_EQ(serial.SelectedText(), L"SN: 8C1F64A2B03D");
    serial.OnKillFocus();
    EXPECT_EQ(accentPixels(), 0);
}

}  // namespace
