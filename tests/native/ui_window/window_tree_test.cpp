// The window root and its frame as controls: attributes, edge images,
// attaching frames, cloning.
#include <gtest/gtest.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"

using namespace QuorUI;
using fendrel_test::XmlElement;

namespace {

// The XmlElement is a local that is gone once this returns, so the frame must have taken over what
// it needs during ParseAttributes.
std::unique_ptr<CQuorFrame> MakeFrame(const char* xml) {
    XmlElement e(xml);
    auto frame = std::make_unique<CQuorFrame>();
    frame->ParseAttributes(e.Reader());
    return frame;
}

TEST(Frame, EdgesHaveAnActiveAndAnInactiveLook) {
    // Each edge stands for one case of the lookup: top has both looks, left just the inactive one,
    // bottom just the active one, and right has no image at all. The logo image names no edge.
    XmlElement e(R"(<quorframe leftwidth="2" topheight="30" rightwidth="3" bottomheight="4">
        <image name="top" state="all" picfile="cap" height="24"/>
        <image name="top" state="unactive" picfile="cap_grey"/>
        <image name="left" state="unactive" picfile="side_grey"/>
        <image name="bottom" state="active" picfile="foot"/>
        <image name="logo" state="all" picfile="logo"/>
      </quorframe>)");
    CQuorFrame frame;
    frame.ParseAttributes(e.Reader());
    EXPECT_EQ(frame.GetKind(), KindFrame);
    EXPECT_EQ(frame.Borders().top, 30);
    EXPECT_EQ(frame.EdgeImage(FrameEdge::Top, true)->picfile, L"cap");
    EXPECT_EQ(frame.EdgeImage(FrameEdge::Top, false)->picfile, L"cap_grey") << "the later one replaces";
    EXPECT_EQ(frame.EdgeImage(FrameEdge::Left, true)->picfile, L"side_grey") << "no active look: the inactive one";
    EXPECT_EQ(frame.EdgeImage(FrameEdge::Bottom, false)->picfile, L"foot") << "and the other way round";
    // An edge without an image gives null, so callers have to check before reading picfile.
    EXPECT_EQ(frame.EdgeImage(FrameEdge::Right, true), nullptr);

    const UISize w{200, 100};
    // The top and bottom strips fit between the side borders: x runs from leftwidth 2 to 200 - 3 =
    // 197. The top image's height 24 wins over topheight 30. The bottom image gives no height, so
    // its strip is bottomheight 4 high and starts at 100 - 4 = 96.
    EXPECT_EQ(frame.EdgeRect(FrameEdge::Top, w), (UIRect{2, 0, 197, 24})) << "the image's own height";
    EXPECT_EQ(frame.EdgeRect(FrameEdge::Left, w), (UIRect{0, 0, 2, 100}));
    EXPECT_EQ(frame.EdgeRect(FrameEdge::Bottom, w), (UIRect{2, 96, 197, 100}));
    EXPECT_EQ(frame.EdgeRect(FrameEdge::Right, w), (UIRect{197, 0, 200, 100}));

    // A clone has its own attributes and finds its edges among them.
    std::unique_ptr<CQuorUIBase> copy = frame.Clone();
    auto* clone = static_cast<CQuorFrame*>(copy.get());
    EXPECT_EQ(clone->EdgeImage(FrameEdge::Top, false)->picfile, L"cap_grey");
    // Equal pointers would mean that the clone still looks into the original's attributes.
    EXPECT_NE(clone->EdgeImage(FrameEdge::Top, true), frame.EdgeImage(FrameEdge::Top, true));
    EXPECT_EQ(clone->Borders().right, 3);
}

TEST(Frame, AttachesToAWindowInsteadOfBecomingAChild) {
    CQuorWnd window;
    window.SetDesignRect({0, 0, 300, 200});
    auto first = MakeFrame(R"(<quorframe name="a" topheight="30"/>)");
    CQuorFrame* firstPtr = first.get();
    // SetParent takes a raw pointer, so release() gives up the test's ownership; from here the
    // window holds the frame.
    first.release()->SetParent(&window);
    EXPECT_EQ(window.GetFrame(), firstPtr);
    EXPECT_TRUE(window.Children().empty());
    // The XML gives the frame no size of its own, so it takes over the window's design rectangle
    // when it is attached.
    EXPECT_EQ(firstPtr->GetDesignRect(), window.GetDesignRect());

    auto second = MakeFrame(R"(<quorframe name="b" topheight="20"/>)");
    CQuorFrame* secondPtr = second.get();
    second.release()->SetParent(&window);
    EXPECT_EQ(window.GetFrame(), secondPtr) << "the new frame replaces the old one";

    CQuorUIBase panel;
    auto stray = MakeFrame(R"(<quorframe/>)");
    // No release() here: the panel does not take the frame, so the unique_ptr has to go on owning
    // it.
    stray->SetParent(&panel);
    EXPECT_TRUE(panel.Children().empty()) << "only windows take frames";

    // Cloning the window clones its frame.
    std::unique_ptr<CQuorUIBase> copy = window.Clone();
    auto* clone = static_cast<CQuorWnd*>(copy.get());
    ASSERT_NE(clone->GetFrame(), nullptr);
    EXPECT_NE(clone->GetFrame(), secondPtr);
    // 20 is the topheight of the second frame, so the clone was made from the frame attached last.
    EXPECT_EQ(clone->GetFrame()->Borders().top, 20);
}

TEST(Window, AttributesAndTheirDefaults) {
    CQuorWnd fresh;
    EXPECT_EQ(fresh.GetShadowId(), 1) << "constructed with a shadow";
    EXPECT_EQ(fresh.GetMinWidth(), 400);

    XmlElement bare(R"(<quorwnd id="5"/>)");
    CQuorWnd plain;
    // Parsing does not leave the constructed values in place when attributes are absent: the
    // shadow goes from 1 to -1 and the minimum width from 400 to 0.
    plain.ParseAttributes(bare.Reader());
    EXPECT_EQ(plain.GetShadowId(), -1) << "read without the attribute: none";
    EXPECT_EQ(plain.GetMinWidth(), 0);
    EXPECT_FALSE(plain.IsShaped());

    XmlElement full(R"(<quorwnd minwidth="320" minheight="180" shaped="true" frame="mainframe" shadow="1"/>)");
    CQuorWnd w;
    w.ParseAttributes(full.Reader());
    EXPECT_EQ(w.GetMinWidth(), 320);
    EXPECT_EQ(w.GetMinHeight(), 180);
    EXPECT_TRUE(w.IsShaped());
    EXPECT_EQ(w.GetFrameName(), L"mainframe");
    EXPECT_EQ(w.GetShadowId(), 1);
    EXPECT_EQ(w.GetFrame(), nullptr) << "no manager, no frame template to clone";
    std::unique_ptr<CQuorUIBase> copy = w.Clone();
    EXPECT_EQ(static_cast<CQuorWnd*>(copy.get())->GetMinHeight(), 180);
    EXPECT_TRUE(static_cast<CQuorWnd*>(copy.get())->IsShaped());
}

TEST(Window, ChildrenFollowTheClientRectangle) {
    XmlElement e(R"(<quorwnd width="300" height="200"/>)");
    CQuorWnd w;
    w.ParseAttributes(e.Reader());
    auto add = [&](UIRect design, int align) {
        auto c = std::make_unique<CQuorUIBase>();
        c->SetDesignRect(design);
        c->SetAlign(align);
        CQuorUIBase* raw = c.get();
        w.AddChild(std::move(c));
        return raw;
    };
    CQuorUIBase* corner = add({200, 150, 290, 190}, AlignRight | AlignBottom);
    CQuorUIBase* fixed = add({10, 10, 60, 30}, AlignLeft | AlignTop);
    // The window grows from its parsed 300x200 to 400x260. The corner control keeps its 90x40 size
    // and its 10-pixel gaps, so it ends at 400 - 10 = 390 and 260 - 10 = 250. The left and top
    // aligned one stays where it was designed.
    w.SetRect({0, 0, 400, 260});
    EXPECT_EQ(corner->GetRect(), (UIRect{300, 210, 390, 250}));
    EXPECT_EQ(fixed->GetRect(), (UIRect{10, 10, 60, 30}));
    EXPECT_EQ(w.GetScrollPos(), 0);
}

}  // namespace
