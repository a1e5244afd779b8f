// Anchor layout, design changes and hit testing.
#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/UIBase.h"

using namespace QuorUI;

namespace {

TEST(AlignFlags, ParsesKnownTokensAndFallsBackToLeftTop) {
    struct Case {
        const wchar_t* text;
        int flags;
    } cases[] = {
        {L"RIGHT|NOPE", AlignRight},
        {L"NOPE|ALSO_NOPE", AlignLeft | AlignTop},
        {L"", AlignLeft | AlignTop},
        {L"right", AlignLeft | AlignTop},  // names are case-sensitive
        {L"LEFT|RIGHT|TOP|BOTTOM", AlignLeft | AlignRight | AlignTop | AlignBottom},
        {L"HCENTER|VCENTER", AlignHCenter | AlignVCenter},
        {L"|BOTTOM|", AlignBottom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseAlignFlags(c.text), c.flags) << std::wstring(c.text).size();
    }
    EXPECT_EQ(FormatAlignFlags(AlignRight | AlignBottom), L"RIGHT|BOTTOM");
    EXPECT_EQ(ParseAlignFlags(FormatAlignFlags(0x3F)), 0x3F);

    bool allKnown = false;
    ParseAlignFlags(L"TOP|LEFT", &allKnown);
    EXPECT_TRUE(allKnown) << "order does not matter";
    ParseAlignFlags(L"RIGHT|NOPE", &allKnown);
    EXPECT_FALSE(allKnown);
}

TEST(ComputeChildRect, PlacesByAnchor) {
    struct Case {
        const char* what;
        UIRect parentDesign, childDesign, parentActual;
        int align;
        UIRect current, expected;
    } cases[] = {
        {"left|right stretches keeping both margins",
         {0, 0, 500, 300},
         {10, 0, 490, 20},
         {0, 0, 600, 300},
         AlignLeft | AlignRight | AlignTop,
         {},
         {10, 0, 590, 20}},
        {"hcenter keeps size and proportional centre",
         {0, 0, 300, 100},
         {100, 0, 150, 20},
         {0, 0, 600, 100},
         AlignHCenter | AlignTop,
         {},
         {225, 0, 275, 20}},
        {"right alone keeps width and right margin",
         {0, 0, 500, 300},
         {400, 10, 480, 30},
         {0, 0, 600, 300},
         AlignRight | AlignTop,
         {},
         {500, 10, 580, 30}},
        {"bottom alone keeps height and bottom margin",
         {0, 0, 500, 300},
         {0, 250, 50, 290},
         {0, 0, 500, 400},
         AlignLeft | AlignBottom,
         {},
         {0, 350, 50, 390}},
        {"left|top follows a moved parent",
         {0, 0, 100, 100},
         {5, 6, 15, 26},
         {50, 60, 150, 160},
         AlignLeft | AlignTop,
         {},
         {55, 66, 65, 86}},
        {"vcenter in a moved parent",
         {0, 0, 100, 200},
         {0, 90, 10, 110},
         {0, 100, 100, 500},
         AlignLeft | AlignVCenter,
         {},
         {0, 290, 10, 310}},
        {"unanchored axis keeps the current edges",
         {0, 0, 100, 100},
         {5, 5, 15, 15},
         {0, 0, 200, 200},
         AlignTop,
         {70, 0, 90, 0},
         {70, 5, 90, 15}},
        {"negative design offsets are allowed",
         {0, 0, 100, 100},
         {-10, -5, 20, 5},
         {10, 10, 110, 110},
         AlignLeft | AlignTop,
         {},
         {0, 5, 30, 15}},
        {"zero design width keeps the design offset",
         {0, 0, 0, 100},
         {30, 0, 50, 10},
         {0, 0, 400, 100},
         AlignHCenter | AlignTop,
         {},
         {30, 0, 50, 10}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeChildRect(c.parentDesign, c.childDesign, c.parentActual, c.align, c.current), c.expected)
            << c.what;
    }
}

// A control with a design rectangle and anchors, owned by its parent.
CQuorUIBase* AddControl(CQuorUIBase& parent, UIRect design, int align = AlignLeft | AlignTop) {
    auto owned = std::make_unique<CQuorUIBase>();
    CQuorUIBase* c = owned.get();
    c->SetDesignRect(design);
    c->SetAlign(align);
    parent.AddChild(std::move(owned));
    return c;
}

struct LayoutSpy : sigslot::has_slots<> {
    void OnLayout(CQuorUIBase* c, unsigned a, unsigned) {
        ++count;
        last = c;
        arg = a;
    }
    int count = 0;
    CQuorUIBase* last = nullptr;
    unsigned arg = 0;
};

TEST(LayoutChildren, LaysOutTheWholeTreeAndMeasuresContent) {
    CQuorUIBase root;
    root.SetDesignRect({0, 0, 500, 300});
    CQuorUIBase* panel = AddControl(root, {10, 10, 490, 290}, AlignLeft | AlignRight | AlignTop | AlignBottom);
    CQuorUIBase* corner = AddControl(*panel, {430, 250, 470, 270}, AlignRight | AlignBottom);
    CQuorUIBase* overflow = AddControl(root, {450, 0, 700, 20});
    LayoutSpy spy;
    root.sigLayout.Connect(&spy, &LayoutSpy::OnLayout);

    root.SetRect({0, 0, 600, 400});

    EXPECT_EQ(panel->GetRect(), (UIRect{10, 10, 590, 390}));
    // The grandchild is laid out against its parent's new rectangle.
    EXPECT_EQ(corner->GetRect(), (UIRect{540, 360, 580, 380}));
    EXPECT_EQ(overflow->GetRect(), (UIRect{450, 0, 700, 20}));
    EXPECT_EQ(root.GetContentSize(), (UISize{700, 400}));
    EXPECT_TRUE(panel->IsResized());
    EXPECT_EQ(spy.count, 1);
    EXPECT_EQ(spy.last, &root);

    // The same size again is not a resize; a move alone neither.
    panel->ClearResized();
    root.SetRect({5, 5, 605, 405});
    EXPECT_FALSE(panel->IsResized());
    EXPECT_EQ(panel->GetRect(), (UIRect{15, 15, 595, 395}));
    root.LayoutChildren(0, 7, 9);
    EXPECT_EQ(spy.arg, 7u);
}

TEST(SetDesignRect, RefitsChildDesignsAndTakesEffectAtTheNextLayout) {
    fendrel_test::RecordingBridge bridge;
    CQuorUIBase root;
    root.SetDesignRect({0, 0, 800, 600});
    CQuorUIBase* panel = AddControl(root, {0, 0, 500, 300});
    CQuorUIBase* stretch = AddControl(*panel, {10, 10, 490, 30}, AlignLeft | AlignRight | AlignTop);
    CQuorUIBase* pinned = AddControl(*panel, {400, 250, 480, 290}, AlignRight | AlignBottom);
    CQuorUIBase* inner = AddControl(*stretch, {0, 0, 480, 20}, AlignLeft | AlignRight | AlignTop);
    root.SetRect({0, 0, 800, 600});

    panel->SetDesignRect({20, 20, 620, 420});

    EXPECT_EQ(panel->GetDesignRect(), (UIRect{20, 20, 620, 420}));
    EXPECT_EQ(stretch->GetDesignRect(), (UIRect{10, 10, 590, 30}));
    EXPECT_EQ(pinned->GetDesignRect(), (UIRect{500, 350, 580, 390}));
    EXPECT_EQ(inner->GetDesignRect(), (UIRect{0, 0, 580, 20}));
    EXPECT_EQ(panel->GetRect(), (UIRect{0, 0, 500, 300})) << "placement waits for the parent's layout";

    root.LayoutChildren();
    EXPECT_EQ(panel->GetRect(), (UIRect{20, 20, 620, 420}));
    EXPECT_EQ(pinned->GetRect(), (UIRect{520, 370, 600, 410}));
}

TEST(HitTest, FindsTheDeepestTopmostControl) {
    CQuorUIBase root;
    root.SetRect({0, 0, 200, 200});
    CQuorUIBase* below = AddControl(root, {});
    CQuorUIBase* above = AddControl(root, {});
    CQuorUIBase* inner = AddControl(*above, {});
    CQuorUIBase* hidden = AddControl(root, {});
    below->SetRect({0, 0, 100, 100});
    above->SetRect({50, 50, 150, 150});
    inner->SetRect({60, 60, 70, 70});
    hidden->SetRect({0, 0, 20, 20});
    hidden->SetVisible(false);
    CQuorUIBase* disabledLeaf = AddControl(root, {});
    disabledLeaf->SetRect({180, 180, 190, 190});
    disabledLeaf->SetEnabled(false);

    struct Case {
        UIPoint point;
        bool visibleOnly;
        CQuorUIBase* expected;
    } cases[] = {
        {{75, 75}, true, above},                                       // overlap: the later sibling wins
        {{65, 65}, true, inner},                                       // the deepest control
        {{25, 25}, true, below},                                       // only the earlier sibling there
        {{5, 5}, true, below},                                         // an invisible control is skipped...
        {{5, 5}, false, hidden},                                       // ...unless every control counts
        {{160, 10}, true, &root},                                      // no child there
        {{200, 10}, true, nullptr},                                    // right edge is outside
        {{-1, 10}, true, nullptr},  {{185, 185}, true, disabledLeaf},  // the enabled flag is the window's business
        {{150, 150}, true, &root},                                     // half-open: the corner belongs to no child
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CQuorUIBase::HitTest(&root, c.point, c.visibleOnly), c.expected)
            << c.point.x << "," << c.point.y << " visibleOnly=" << c.visibleOnly;
    }
}

}  // namespace
