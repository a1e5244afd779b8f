// Display scale: the one rounding rule, and a control tree made for another
// DPI from its 96-DPI skin and back.
#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/Dpi.h"
#include "ui/core/UIBase.h"

using namespace QuorUI;

namespace {

TEST(DpiRule, RoundsHalfAwayFromZeroAndComesBackWhole) {
    struct Case {
        int units, dpi, px;
    } cases[] = {{1, 144, 2},   {3, 144, 5},      {-3, 144, -5}, {7, 120, 9}, {6, 120, 8},
                 {40, 144, 60}, {800, 168, 1400}, {13, 96, 13},  {0, 192, 0}, {1, 120, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleToDpi(c.units, c.dpi), c.px) << c.units << " at " << c.dpi;
    }
    // Every length scaled up gives back its units, so moving between DPIs
    // never drifts.
    for (int dpi : {96, 120, 144, 168, 192, 240}) {
        for (int v = -50; v <= 900; ++v) ASSERT_EQ(UnscaleFromDpi(ScaleToDpi(v, dpi), dpi), v) << v << " at " << dpi;
    }
    EXPECT_EQ(RescaleDpi(RescaleDpi(ScaleToDpi(37, 144), 144, 120), 120, 144), ScaleToDpi(37, 144));
}

TEST(DpiRule, EdgesThatMeetAt96StillMeet) {
    // Three controls side by side, 33 units each: scaled by size they would
    // leave gaps or overlap; scaled by edge they tile exactly.
    const UIRect a{0, 0, 33, 20}, b{33, 0, 66, 20}, c{66, 0, 99, 20};
    for (int dpi : {120, 144, 168}) {
        const UIRect sa = RescaleRect(a, 96, dpi), sb = RescaleRect(b, 96, dpi), sc = RescaleRect(c, 96, dpi);
        EXPECT_EQ(sa.right, sb.left) << dpi;
        EXPECT_EQ(sb.right, sc.left) << dpi;
        EXPECT_EQ(sc.right, ScaleToDpi(99, dpi)) << dpi;
    }
    int left = 33, width = 33;
    RescaleExtent(left, width, 96, 120);
    EXPECT_EQ(left + width, ScaleToDpi(66, 120));
}

TEST(ControlAtDpi, TreeAndDrawAttributesScaleFromTheirUnitsAndComeBack) {
    fendrel_test::RecordingBridge bridge;
    fendrel_test::XmlElement xml(
        R"(<quorpanel left="10" top="5" width="33" height="21">)"
        R"(<image state="all" picfile="x" left="3" top="3" width="0" height="0" rectmargin="7,7,7,7"/>)"
        R"(<text state="all" left="28" font="songti.12" rowspace="3"/>)"
        R"(<roundrect state="all" linewidth="1" roundwidth="5" roundheight="5"/>)"
        R"(</quorpanel>)");
    auto parent = std::make_unique<CQuorUIBase>();
    parent->SetDesignRect({0, 0, 100, 50});
    auto* child = new CQuorUIBase();
    child->ParseAttributes(xml.Reader());
    parent->AddChild(std::unique_ptr<CQuorUIBase>(child));
    parent->SetRect({0, 0, 100, 50});
    const UIRect at96 = child->GetRect();

    parent->SetDpi(144);
    EXPECT_EQ(child->GetDpi(), 144);
    EXPECT_EQ(child->GetDesignRect(), (UIRect{15, 8, 65, 39}));
    const auto& image = static_cast<const ImageAttribute&>(*child->DrawAttributeAt(0));
    EXPECT_EQ(image.left, 5);
    EXPECT_EQ(image.width, 0) << "0 keeps meaning 'to the far edge'";
    EXPECT_EQ(image.margins.left, 7) << "the cut stays in image pixels";
    EXPECT_EQ(image.dpi, 144);
    const auto& text = static_cast<const TextAttribute&>(*child->DrawAttributeAt(1));
    EXPECT_EQ(text.left, 42);
    EXPECT_EQ(text.rowSpace, 5);
    const auto& ring = static_cast<const RoundrectAttribute&>(*child->DrawAttributeAt(2));
    EXPECT_EQ(ring.lineWidth, 2);
    EXPECT_EQ(ring.roundWidth, 8);
    parent->SetRect({0, 0, 150, 75});
    EXPECT_EQ(child->GetRect(), RescaleRect(at96, 96, 144));

    // A clone keeps the DPI; an attribute added in units is made for it.
    std::unique_ptr<CQuorUIBase> copy = child->Clone();
    EXPECT_EQ(copy->GetDpi(), 144);
    RoundrectAttribute added;
    added.roundWidth = 4;
    copy->AddDrawAttribute(added);
    EXPECT_EQ(static_cast<const RoundrectAttribute&>(*copy->DrawAttributeAt(3)).roundWidth, 6);

    parent->SetDpi(120);
    parent->SetDpi(96);
    EXPECT_EQ(child->GetDesignRect(), (UIRect{10, 5, 43, 26}));
    EXPECT_EQ(text.left, 28);
    EXPECT_EQ(ring.lineWidth, 1);
    parent->SetRect({0, 0, 100, 50});
    EXPECT_EQ(child->GetRect(), at96);
}

}  // namespace
