// Compositing of a control tree into memory surfaces (win build, Wine).
#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/Surface.h"
#include "ui/core/UIBase.h"

using namespace QuorUI;

namespace {

CQuorUIBase* AddFilled(CQuorUIBase& parent, UIRect rect, const wchar_t* color) {
    auto owned = std::make_unique<CQuorUIBase>();
    CQuorUIBase* c = owned.get();
    if (color) {
        c->SetBkColor(color);
    } else {
        c->SetTransparentBk(true);
    }
    parent.AddChild(std::move(owned));
    c->SetRect(rect);
    return c;
}

TEST(Paint, CompositesNestedSurfacesAndRepaintsOnlyTheUpdate) {
    fendrel_test::RecordingBridge bridge;
    CQuorUIBase root;
    root.SetBkColor(L"RGB(10,20,30)");
    root.SetRect({0, 0, 100, 60});
    CQuorUIBase* panel = AddFilled(root, {20, 10, 80, 50}, L"RGB(200,0,0)");
    AddFilled(*panel, {30, 20, 40, 30}, L"RGB(0,200,0)");
    AddFilled(root, {0, 0, 10, 10}, nullptr);  // draws over its parent's pixels
    CQuorUIBase* hidden = AddFilled(root, {85, 0, 100, 10}, L"RGB(255,255,255)");
    hidden->SetVisible(false);

    UISurface back;
    ASSERT_TRUE(back.Create(100, 60));
    root.Paint(back, {0, 0, 100, 60});

    struct Case {
        int x, y;
        UIColor color;
    } first[] = {
        {5, 5, MakeColor(10, 20, 30)},   // transparent child shows the root
        {25, 15, MakeColor(200, 0, 0)},  // panel
        {35, 25, MakeColor(0, 200, 0)},  // grandchild, placed through the panel's surface
        {79, 49, MakeColor(200, 0, 0)}, {80, 50, MakeColor(10, 20, 30)},
        {90, 5, MakeColor(10, 20, 30)},  // the hidden control is not drawn
    };
    for (const Case& c : first) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.x << "," << c.y;

    // Only the update rectangle is redrawn and copied.
    panel->SetBkColor(L"RGB(0,0,255)");
    root.Paint(back, {20, 10, 50, 50});
    EXPECT_EQ(back.ColorAt(25, 15), MakeColor(0, 0, 255));
    EXPECT_EQ(back.ColorAt(35, 25), MakeColor(0, 200, 0));
    EXPECT_EQ(back.ColorAt(70, 15), MakeColor(200, 0, 0));
}

}  // namespace

namespace {

TEST(Paint, SurfaceCopiesAndBlendFollowThePercent) {
    fendrel_test::RecordingBridge bridge;
    CQuorUIBase root;
    root.SetBkColor(L"RGB(0,0,0)");
    root.SetRect({0, 0, 40, 20});
    CQuorUIBase* panel = AddFilled(root, {10, 5, 30, 15}, L"RGB(200,100,0)");
    UISurface back;
    ASSERT_TRUE(back.Create(40, 20));
    root.Paint(back, {0, 0, 40, 20});

    // percent -> the colour at the target's origin over a white target
    struct Case {
        int percent;
        UIColor expected;
    } cases[] = {
        {0, MakeColor(255, 255, 255)},    // nothing
        {-5, MakeColor(255, 255, 255)},   // nothing
        {100, MakeColor(200, 100, 0)},    // plain copy
        {50, MakeColor(227, 177, 127)},   // 127/255 of the surface over white
    };
    for (const Case& c : cases) {
        UISurface target;
        ASSERT_TRUE(target.Create(4, 4));
        target.Fill({0, 0, 4, 4}, MakeColor(255, 255, 255));
        panel->BlendSurface(target, {0, 0, 4, 4}, c.percent);
        const UIColor got = target.ColorAt(1, 1);
        EXPECT_NEAR(GetRValue(got), GetRValue(c.expected), 2) << c.percent;
        EXPECT_NEAR(GetGValue(got), GetGValue(c.expected), 2) << c.percent;
        EXPECT_NEAR(GetBValue(got), GetBValue(c.expected), 2) << c.percent;
    }

    // The parent's pixels under a control land at the same place; a child's
    // own surface lands at the target's origin.
    CQuorUIBase* inner = AddFilled(*panel, {12, 7, 16, 11}, L"RGB(0,0,250)");
    root.Paint(back, {0, 0, 40, 20});
    UISurface target;
    ASSERT_TRUE(target.Create(20, 10));
    target.Fill({0, 0, 20, 10}, MakeColor(1, 1, 1));
    inner->CopyParentBackground(target);  // panel coordinates: 2,2 .. 6,6
    EXPECT_EQ(target.ColorAt(2, 2), MakeColor(0, 0, 250));
    EXPECT_EQ(target.ColorAt(1, 1), MakeColor(1, 1, 1));
    inner->CopySurface(target, {0, 0, 4, 4});
    EXPECT_EQ(target.ColorAt(0, 0), MakeColor(0, 0, 250));
}

}  // namespace
