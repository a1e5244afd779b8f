// Non-client hit testing: the edge bands, the frame's named children,
// "notobject" children and the window's style facts.
#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/NcHitTest.h"
#include "ui/core/UIBase.h"

using namespace QuorUI;
using fendrel_test::XmlElement;

namespace {

// A 300 x 200 window, caption 30, borders 4: the frame holds one child over
// the caption strip (with or without "notobject") and the caption buttons.
class FrameHit : public ::testing::Test {
protected:
    // The order of the children matters. The strip goes first, so a test can reach it as
    // Children()[0], and the icon goes last, so it lies over the strip where the two overlap.
    void SetUp() override {
        frame.SetRect({0, 0, 300, 200});
        AddChild(strip, {0, 0, 200, 30});
        AddChild(close, {268, 0, 300, 30});
        AddChild(icon, {4, 4, 20, 20});
    }
    // SetRect follows ParseAttributes so that the rectangle given here is the one that stands. The
    // XML of these children carries no geometry.
    void AddChild(XmlElement& xml, UIRect r) {
        auto c = std::make_unique<CQuorUIBase>();
        c->ParseAttributes(xml.Reader());
        c->SetRect(r);
        frame.AddChild(std::move(c));
    }
    // Asks about a point measured from the window's top left corner. The defaults describe a
    // restored window with a caption and a thick frame, so a test names only what differs.
    NcHit At(int x, int y, bool caption = true, bool thick = true, bool maximised = false) {
        NcHitQuery q;
        q.maximised = maximised;
        q.window = {300, 200};
        q.borders = {4, 30, 4, 4};
        q.point = {x, y};
        q.hasCaption = caption;
        q.hasThickFrame = thick;
        q.frame = &frame;
        return NcHitTest(q);
    }

    CQuorUIBase frame;
    XmlElement strip{R"(<quorpanel name="strip" notobject="true"/>)"};
    XmlElement close{R"(<quorbutton name="btnSysclose"/>)"};
    XmlElement icon{R"(<quorpanel name="syswinicon"/>)"};
};

TEST_F(FrameHit, NotObjectChildLeavesTheEdgesToDecide) {
    // The top sizing band is as high as the bottom border (4), not the caption (30).
    EXPECT_EQ(At(150, 2), NcTop);
    EXPECT_EQ(At(150, 10), NcCaption);
    EXPECT_EQ(At(150, 4), NcCaption) << "first row below the band";
    // Column 1 and row 2 both lie within the 4-pixel bands, so the two edges combine into a
    // corner.
    EXPECT_EQ(At(1, 2), NcTopLeft);
    EXPECT_EQ(At(150, 100), NcClient);
}

TEST_F(FrameHit, OtherChildrenAnswerObjectOrTheirRole) {
    XmlElement plain{R"(<quorpanel name="strip"/>)"};
    // Parsing an element without "notobject" takes the strip's transparency away, so it now
    // answers for itself and hides the top band and the caption beneath it.
    frame.Children()[0]->ParseAttributes(plain.Reader());
    EXPECT_EQ(At(150, 2), NcObject);
    EXPECT_EQ(At(150, 10), NcObject);
    EXPECT_EQ(At(290, 2), NcClose) << "the close button wins over the top band";
    // Both the strip and the icon cover (10, 10). The icon, added later, gives the answer.
    EXPECT_EQ(At(10, 10), NcSysMenu);
}

TEST_F(FrameHit, StyleTurnsAnswersIntoBorder) {
    struct Case {
        int x, y;
        bool caption, thick;
        NcHit hit;
    } cases[] = {
        {150, 10, false, true, NcBorder},   // caption without WS_CAPTION
        {150, 2, false, true, NcBorder},    // top without WS_CAPTION
        {290, 10, false, true, NcBorder},   // close without WS_CAPTION
        {2, 100, false, true, NcLeft},      // sizing stays with a thick frame
        {2, 100, true, false, NcBorder},    // no thick frame: no sizing
        {298, 198, true, false, NcBorder},  // corner
        {150, 10, true, false, NcCaption},  // caption is kept
        {150, 100, false, false, NcClient},
    };
    // The strip is "notobject" again here, because the fixture is rebuilt for each test. Only the
    // close button at (290, 10) is answered by a child.
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.x, c.y, c.caption, c.thick), c.hit) << c.x << "," << c.y;
    }
}

TEST_F(FrameHit, MaximisedWindowSizesNoMore) {
    EXPECT_EQ(At(2, 100, true, true, true), NcBorder);
    EXPECT_EQ(At(298, 198, true, true, true), NcBorder);
    // Row 2 still falls in the 4-pixel top band, which becomes plain border and not caption. Row
    // 10 is past the band and stays caption.
    EXPECT_EQ(At(150, 2, true, true, true), NcBorder);
    EXPECT_EQ(At(150, 10, true, true, true), NcCaption);
    EXPECT_EQ(At(290, 2, true, true, true), NcClose);
    EXPECT_EQ(At(2, 100), NcLeft) << "restored, it sizes again";
}

// A frame of 1-pixel borders with "sizeband" 4: the window sizes from 4
// pixels in from its edges, over the client area too, unless it cannot size.
TEST(NcHitTestQuery, SizingBandReachesIntoTheClientArea) {
    // Fields left out of a row take the defaults: band 4, restored, thick frame. With band 4 in a
    // width of 300, columns 0 to 3 and 296 to 299 size, so 4 and 295 are already client. With band
    // 0 the 1-pixel borders still size: column 0 is left, column 2 is client.
    struct Case {
        int x, y;
        NcHit hit;
        int band = 4;
        bool maximised = false;
        bool thick = true;
    } cases[] = {
        {2, 100, NcLeft},
        {297, 100, NcRight},
        {150, 197, NcBottom},
        {1, 198, NcBottomLeft},
        {298, 198, NcBottomRight},
        {150, 100, NcClient},
        {4, 100, NcClient},
        {295, 195, NcClient},
        {2, 10, NcLeft},
        {150, 2, NcTop},
        {150, 10, NcCaption},
        {2, 100, NcClient, 4, true},
        {2, 100, NcClient, 4, false, false},
        {2, 100, NcClient, 0},
        {0, 100, NcLeft, 0},
        {150, 0, NcBorder, 4, true},
        {150, 2, NcCaption, 4, true},
    };
    for (const Case& c : cases) {
        NcHitQuery q;
        q.window = {300, 200};
        q.borders = {1, 32, 1, 1};
        q.point = {c.x, c.y};
        // The band counts only while the window can size. Maximised, row 0 is the 1-pixel border
        // and row 2 is already caption, although both lie inside a band of 4.
        q.sizingBand = c.band;
        q.maximised = c.maximised;
        q.hasThickFrame = c.thick;
        EXPECT_EQ(NcHitTest(q), c.hit) << c.x << "," << c.y << " band " << c.band;
    }
}

// Sizing edges come before the caption: (3, 5) is within the 30-pixel caption height but also in
// the left 4 columns, so it is left. At the bottom, 200 - 4 makes row 196 the first of the band.
TEST(EdgeHit, BandsInOrder) {
    const FrameBorders b{4, 30, 4, 4};
    const UISize w{300, 200};
    struct Case {
        int x, y;
        NcHit hit;
    } cases[] = {
        {0, 199, NcBottomLeft}, {299, 199, NcBottomRight}, {0, 0, NcTopLeft},    {299, 3, NcTopRight}, {150, 3, NcTop},
        {0, 100, NcLeft},       {299, 100, NcRight},       {150, 196, NcBottom}, {150, 4, NcCaption},  {3, 5, NcLeft},
    };
    for (const Case& c : cases) EXPECT_EQ(EdgeHit(w, b, {c.x, c.y}), c.hit) << c.x << "," << c.y;
}

TEST(NcHitTestQuery, MinimisedIsCaptionAndRolesMatchByName) {
    NcHitQuery q;
    q.window = {160, 28};
    q.borders = {1, 32, 1, 1};
    q.point = {5, 5};
    q.minimised = true;
    EXPECT_EQ(NcHitTest(q), NcCaption);

    // The tag is the same in each row, so the answer can come only from the name and "notobject".
    // NcNowhere means the child makes no claim, which is what lets the edges decide under the
    // strip in the tests above.
    struct Role {
        const char* xml;
        NcHit hit;
    } roles[] = {
        {R"(<a name="btnSysclose"/>)", NcClose},   {R"(<a name="btnSysmax"/>)", NcMaxButton},
        {R"(<a name="btnSysmin"/>)", NcMinButton}, {R"(<a name="btnSyshelp"/>)", NcHelp},
        {R"(<a name="syswinicon"/>)", NcSysMenu},  {R"(<a name="syswintitle"/>)", NcCaption},
        {R"(<a name="logo"/>)", NcObject},         {R"(<a name="logo" notobject="true"/>)", NcNowhere},
    };
    for (const Role& r : roles) {
        XmlElement xml(r.xml);
        // A new control for each row, so that no name or "notobject" carries over from the row
        // before.
        CQuorUIBase c;
        c.ParseAttributes(xml.Reader());
        EXPECT_EQ(FrameChildHit(c), r.hit) << r.xml;
    }
}

}  // namespace
