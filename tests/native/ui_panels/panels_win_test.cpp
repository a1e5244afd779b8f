// Under Wine: the pixels of the gallery's panel page (a panel scrolled by the
// shipped scrollbar, a group box) and native windows held by a control.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/native/ui_base/TestSupport.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorCanvas.h"
#include "ui/controls/QuorGroupBox.h"
#include "ui/controls/QuorPanel.h"
#include "ui/controls/QuorWinCtrl.h"
#include "ui/core/Canvas.h"
#include "ui/core/Surface.h"

using namespace QuorUI;

namespace {

// Pixels are compared for exact equality, so the points sampled below have to lie in flat areas,
// away from text and blended edges.
const UIColor kWhite = MakeColor(255, 255, 255);
const UIColor kRowHover = MakeColor(242, 247, 253);
const UIColor kThumb = MakeColor(193, 198, 206);
const UIColor kTrack = MakeColor(245, 246, 248);
const UIColor kLine = MakeColor(228, 231, 236);

// Loads the gallery's skin and builds its panel page anew for each test, so scrolling in one test
// does not affect another. A failed assertion in SetUp keeps the test body from running.
class PanelPage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(skin.Load());
        window = skin.MakeWindow(L"gallerypanels");
        ASSERT_TRUE(window);
    }

    gallery::GallerySkin skin;
    // The empty lambda fills the deleter's place while the pointer is null. Members are destroyed
    // in reverse order, so the window goes before the skin it was made from.
    WindowPtr window{nullptr, [](CQuorWnd*) {}};
};

TEST_F(PanelPage, ScrolledPanelShowsItsRowsAndScrollbar) {
    auto* panel = dynamic_cast<CQuorPanel*>(gallery::Root(*window).FindChild(L"scrolled"));
    ASSERT_NE(panel, nullptr);
    CQuorScrollbar* bar = panel->GetVScrollbar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsVisible());
    // Eight rows of 28 in 160: range 0..64; the thumb is 114 of the 160.
    EXPECT_EQ(bar->GetScrollInfo().maximum, 64);
    const UIRect area = panel->GetRect();  // (21, 53) - (221, 213)
    // 221 - 5 = 216, well away from both edges of the bar.
    const int barX = area.right - 5;       // the middle of the 10-pixel bar

    UISurface back;
    ASSERT_TRUE(gallery::PaintWindow(*window, back));
    struct Case {
        int x, y;
        UIColor color;
        const char* what;
    } top[] = {
        {area.left + 150, area.top + 10, kWhite, "first row"},
        {area.left + 150, area.top + 38, kRowHover, "second row"},
        {barX, area.top + 50, kThumb, "thumb at the top"},
        {barX, area.top + 150, kTrack, "track below the thumb"},
    };
    // Unscrolled, the first row covers 0 to 28 and the second 28 to 56 from the panel's top, so 10
    // and 38 fall inside them. The thumb covers 0 to 114: 50 hits it and 150 the track.
    for (const Case& c : top) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.what;

    panel->OnScroll(ScrollToEnd, 0, bar);
    // Scrolling changes only the controls' state; the surface shows it after another paint.
    ASSERT_TRUE(gallery::PaintWindow(*window, back));
    Case end[] = {
        {area.left + 150, area.top + 10, kWhite, "third row at the top (64 scrolled)"},
        {area.left + 150, area.top + 40, kRowHover, "fourth row"},
        {barX, area.top + 20, kTrack, "track above the thumb"},
        {barX, area.top + 100, kThumb, "thumb at the end"},
        {area.left + 150, area.bottom + 5, kWhite, "nothing drawn below the panel"},
    };
    // 64 is two rows of 28 and 8 more, so the third row ends at 20 and the fourth covers 20 to 48.
    // The thumb now lies at 46 to 160, which leaves 20 on the track.
    for (const Case& c : end) EXPECT_EQ(back.ColorAt(c.x, c.y), c.color) << c.what;
}

TEST_F(PanelPage, GroupBoxLineStopsAtItsTitle) {
    auto* box = dynamic_cast<CQuorGroupBox*>(gallery::Root(*window).FindChild(L"group"));
    ASSERT_NE(box, nullptr);
    const UIRect r = box->GetRect();
    UISurface back;
    ASSERT_TRUE(gallery::PaintWindow(*window, back));
    // The box's top line: the first line-coloured pixel down the column at x + 10.
    int lineY = -1;
    // Looks at no more than 20 rows. Without a match lineY stays -1 and the assertion after the
    // loop stops the test before that row is sampled.
    for (int y = r.top; y < r.top + 20 && lineY < 0; ++y) {
        if (back.ColorAt(r.left + 10, y) == kLine) lineY = y;
    }
    ASSERT_GT(lineY, r.top) << "the box starts below the top, at the title's middle";
    EXPECT_NE(back.ColorAt(r.left + CQuorGroupBox::kTitleIndent + 1, lineY), kLine) << "no line under the title";
    // 200 pixels in has to be past the end of the title and still inside the box.
    EXPECT_EQ(back.ColorAt(r.left + 200, lineY), kLine) << "the line resumes after the title";
}

// Hosts a real parent window with native children.
class NativeHolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The parent is created without WS_VISIBLE and never shown, which matters for how
        // visibility is tested below.
        parent = CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
        // For a child window the menu argument carries the control id, by which GetDlgItem finds
        // it later.
        CreateWindowW(L"STATIC", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, reinterpret_cast<HMENU>(1001),
                      nullptr, nullptr);
        // For a drop-down combo box the height of 200 includes the opened list; the closed control
        // is lower and sets its own height.
        CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 0, 100, 200, parent,
                      reinterpret_cast<HMENU>(1002), nullptr, nullptr);
    }
    // Destroying the parent also destroys both children.
    void TearDown() override { DestroyWindow(parent); }

    RECT ChildRect(int id) const {
        RECT r{};
        HWND child = GetDlgItem(parent, id);
        GetWindowRect(child, &r);
        // GetWindowRect yields screen coordinates. Mapping both corners into the parent makes them
        // comparable with the rectangle given to the control.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    fendrel_test::RecordingBridge bridge;
    HWND parent = nullptr;
};

TEST_F(NativeHolder, NativeWindowFollowsTheControl) {
    CQuorWinCtrl holder;
    // The native window is found by id within the host, so both are set before the rectangle that
    // is to be passed on to it.
    holder.SetId(1001);
    holder.SetHost(parent);
    holder.SetRect({10, 20, 110, 44});
    const RECT r = ChildRect(1001);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 110);
    EXPECT_EQ(r.bottom, 44);
    // Reads the style bit instead of calling IsWindowVisible, which also looks at the parents and
    // would be false here throughout, as the parent is hidden.
    auto shown = [&] { return (GetWindowLongW(GetDlgItem(parent, 1001), GWL_STYLE) & WS_VISIBLE) != 0; };
    holder.SetVisible(false);
    EXPECT_FALSE(shown());
    holder.SetVisible(true);
    EXPECT_TRUE(shown());
    EXPECT_FALSE(holder.OnSetCursor()) << "the cursor is the native window's";

    // A combo box keeps its own height; the control takes it.
    CQuorWinCtrl combo;
    combo.SetId(1002);
    combo.SetHost(parent);
    // Taken before the move, because the combo box is expected to keep this height although 100 is
    // requested.
    const RECT before = ChildRect(1002);
    combo.SetRect({5, 60, 105, 160});
    EXPECT_EQ(combo.GetRect().Height(), before.bottom - before.top);
    // Only the height is refused; the position is still applied.
    EXPECT_EQ(ChildRect(1002).top, 60);

    // An id the host does not have leaves the control inert.
    CQuorWinCtrl missing;
    missing.SetId(4242);
    missing.SetHost(parent);
    missing.SetRect({0, 0, 50, 50});
    EXPECT_EQ(missing.GetRect(), (UIRect{0, 0, 50, 50}));
}

// Keeps the rectangle a canvas asks its host to draw (it lives only during
// the send).
class DrawRequestBridge : public fendrel_test::RecordingBridge {
public:
    void SendHostMessage(WindowHandle host, unsigned m, std::uintptr_t w, std::intptr_t l) override {
        RecordingBridge::SendHostMessage(host, m, w, l);
        // The parameter is a pointer for this message only, so it must not be dereferenced for
        // others.
        if (m == kCanvasDrawMessage) requested = *reinterpret_cast<const UIRect*>(l);
    }
    UIRect requested;
};

TEST(CanvasControl, CopiesItsCanvasOrAsksTheHostToDraw) {
    // The bridge is not passed to any control: constructing it is enough for it to receive their
    // host calls.
    DrawRequestBridge bridge;
    CQuorUIBase root;
    root.SetBkColor(L"RGB(255,255,255)");
    root.SetDesignRect({0, 0, 100, 100});
    auto owned = std::make_unique<CQuorCanvas>();
    // AddChild takes the ownership, so this plain pointer is valid only as long as root lives.
    CQuorCanvas* canvas = owned.get();
    canvas->SetDesignRect({10, 10, 60, 60});
    root.AddChild(std::unique_ptr<CQuorUIBase>(std::move(owned)));
    root.SetRect({0, 0, 100, 100});
    ASSERT_NE(canvas->GetCanvas(), nullptr);
    // The canvas gets its surface in the size of the control, 60 - 10 = 50, once the root has been
    // laid out.
    EXPECT_EQ(canvas->GetCanvas()->Surface().Width(), 50);
    // Coordinates here are the canvas's own, starting at 0. The red square therefore appears at
    // (10, 10) - (60, 60) when the root is painted.
    canvas->GetCanvas()->Fill({0, 0, 50, 50}, MakeColor(255, 0, 0));

    UISurface back;
    ASSERT_TRUE(back.Create(100, 100));
    root.Paint(back, {0, 0, 100, 100});
    EXPECT_EQ(back.ColorAt(20, 20), MakeColor(255, 0, 0));
    EXPECT_EQ(back.ColorAt(5, 5), kWhite);
    EXPECT_EQ(bridge.Count("send"), 0u);

    // Drawn by the host: the canvas leaves its area to it.
    root.SetHost(fendrel_test::FakeHost());
    canvas->SetOutDraw(true);
    ASSERT_TRUE(back.Create(100, 100));
    root.Paint(back, {0, 0, 100, 100});
    // Has to stop the test on failure, as the next line reads the last recorded call.
    ASSERT_EQ(bridge.Count("send"), 1u);
    EXPECT_NE(bridge.calls.back().wparam, 0u) << "the drawing context of the surface painted into";
    EXPECT_EQ(bridge.requested, (UIRect{10, 10, 60, 60}));
    // The canvas still holds its red pixels but no longer copies them, so the root's background
    // shows where it lies.
    EXPECT_EQ(back.ColorAt(20, 20), kWhite);
}

}  // namespace
