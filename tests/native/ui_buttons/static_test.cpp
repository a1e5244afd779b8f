// Statics: autolength against the parent's edge, rich pieces, clicks, and
// selection with copy and the copy menu. Text is measured by a stand-in
// platform: every character is 10 pixels wide and 16 high.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/native/ui_buttons/ButtonFixture.h"
#include "ui/controls/QuorStatic.h"

using namespace QuorUI;
using fendrel_test::FamilyFixture;

namespace {

// Checks CQuorStatic's layout, rich text, clicks and selection with exact pixel numbers. These are
// possible because a fake platform replaces text measuring, the clipboard and the copy menu. It
// registers itself globally for the life of a fixture, answers what the control asks and records
// the calls for the test to read. A test adds a static, sets the parent's rectangle to lay it out,
// and then sends texts or events. With ten pixels to a character, the expected rectangles and
// selections can be worked out by hand.
constexpr int kCharWidth = 10;
constexpr int kCharHeight = 16;

// Registered as the one static platform by its constructor and removed by its destructor, so two
// must not live at once: the first to go would unregister the other. Copying is deleted for the
// same reason.
class FakePlatform : public IStaticPlatform {
public:
    FakePlatform() { SetStaticPlatform(this); }
    ~FakePlatform() override { SetStaticPlatform(nullptr); }
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    UISize MeasureText(const CQuorStatic& c) override {
        // The count shows whether the control reused a width it already had or asked again.
        ++measured;
        return {static_cast<int>(c.GetText().size()) * kCharWidth, kCharHeight};
    }
    // The text starts at the control's left edge, one line at its top.
    StaticTextGeometry TextGeometry(const CQuorStatic& c) override {
        StaticTextGeometry g;
        const int n = static_cast<int>(c.GetText().size());
        g.bounds = {0, 0, n * kCharWidth, kCharHeight};
        // There is one edge more than there are characters: edge i is the left side of character i
        // and the last is the text's right end. "ab" gives 0, 10, 20, and an empty text gives just
        // 0.
        for (int i = 0; i <= n; ++i) g.edges.push_back(i * kCharWidth);
        return g;
    }
    void CopyText(WindowHandle, std::wstring_view text) override { copied.emplace_back(text); }
    unsigned TrackCopyMenu(WindowHandle, UIPoint, bool canCopy) override {
        menus.push_back(canCopy);
        // Returns at once with the choice the test prepared, so menuAnswer must be set before the
        // right click. Zero stands for a menu closed without a choice.
        return menuAnswer;
    }

    std::vector<std::wstring> copied;
    std::vector<bool> menus;  // canCopy of each menu shown
    unsigned menuAnswer = 0;
    int measured = 0;  // MeasureText calls
};

// The platform is built after the FamilyFixture base and destroyed before it. It is therefore in
// place before a test body adds its first control, and already unregistered when the base is torn
// down.
struct StaticFixture : FamilyFixture {
    FakePlatform platform;
};

// The text may reach to 4 pixels before the parent's edge: 30 characters need 300 pixels from 10
// but stop at 196, while 18 end at 190 and fit. With both sides anchored, 50 pixels are centred in
// 10 to 110, giving 35 to 85. With only the right side anchored, the edge 110 stays and the left
// becomes 60.
TEST(Autolength, FitsTheWidthToTheTextButStopsBeforeTheParentsEdge) {
    // Parent 200 wide at x = parentLeft; the static is designed at 10 with
    // width 100 (parent-relative).
    struct Case {
        const char* what;
        const char* align;
        int chars;
        int parentLeft;
        int left, right;
    } cases[] = {
        {"short text", "LEFT|TOP", 5, 0, 10, 60},
        {"text wider than the parent", "LEFT|TOP", 30, 0, 10, 196},
        {"wider text in a moved parent", "LEFT|TOP", 30, 100, 110, 296},
        {"exactly up to the gap", "LEFT|TOP", 18, 0, 10, 190},
        {"LEFT|RIGHT centres in the anchored rectangle", "LEFT|TOP|RIGHT", 5, 0, 35, 85},
        {"RIGHT keeps the right edge", "TOP|RIGHT", 5, 0, 60, 110},
        {"empty text", "LEFT|TOP", 0, 0, 10, 10},
    };
    for (const Case& c : cases) {
        StaticFixture f;
        const std::string xml = std::string(R"(<quorstatic autolength="true" left="10" top="5" width="100" )"
                                            R"(height="20" align=")") +
                                c.align + R"(" text=")" + std::string(c.chars, 'x') + R"("/>)";
        auto* s = f.Add<CQuorStatic>(xml.c_str());
        // Setting the parent's rectangle lays out its children, so it has to come after the static
        // is added.
        f.parent.SetRect({c.parentLeft, 0, c.parentLeft + 200, 50});
        EXPECT_EQ(s->GetRect(), (UIRect{c.left, 5, c.right, 25})) << c.what;
        // The text width is the full measured one even where the rectangle was cut: 300 for 30
        // characters, in a rectangle only 186 wide.
        EXPECT_EQ(s->GetTextWidth(), c.chars * kCharWidth) << c.what;
        // A second layout gives the same place.
        f.parent.LayoutChildren();
        EXPECT_EQ(s->GetRect(), (UIRect{c.left, 5, c.right, 25})) << c.what;
    }
}

// The first static has no autolength, so its 20 pixels of text do not shrink the width of 100. The
// second has it, but without a parent SetRect is taken as given.
TEST(Autolength, OffOrWithoutAParentTheRectangleIsKept) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic left="10" top="5" width="100" height="20" text="xx"/>)");
    f.parent.SetRect({0, 0, 200, 50});
    EXPECT_EQ(s->GetRect(), (UIRect{10, 5, 110, 25}));

    CQuorStatic alone;
    alone.SetAutoLength(true);
    alone.SetText(L"xx");
    alone.SetRect({0, 0, 100, 20});
    EXPECT_EQ(alone.GetRect(), (UIRect{0, 0, 100, 20}));
}

// A router's type name wider than its cell: the text attribute ends it with
// an ellipsis, and the whole text becomes the tooltip while it is cut.
TEST(Ellipsis, AClippedTextIsTheTooltipUnlessTheApplicationGaveOne) {
    StaticFixture f;
    // Anchored left and right, the static grows and shrinks with its parent, which lets the test
    // change the fit without touching the text.
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic left="0" top="0" width="80" height="40" align="LEFT|TOP|RIGHT">)"
                                 R"(<text state="all" ellipsis="true"/></quorstatic>)");
    f.parent.LayoutChildren();
    s->SetText(L"Tolvane(R300A)");  // 140 pixels in 80
    EXPECT_TRUE(s->IsClipped());
    EXPECT_EQ(s->GetRawToolTip(), L"Tolvane(R300A)");
    // The static is now 160 wide, enough for 140. The tooltip that came from the cut text must go
    // with the cut, or it would repeat a text that is fully visible.
    f.parent.SetRect({0, 0, 280, 50});  // the column widened by 80: it fits
    EXPECT_FALSE(s->IsClipped());
    EXPECT_EQ(s->GetRawToolTip(), L"");
    f.parent.SetRect({0, 0, 200, 50});
    EXPECT_EQ(s->GetRawToolTip(), L"Tolvane(R300A)") << "narrowed again";
    s->SetText(L"Nodrel");
    EXPECT_EQ(s->GetRawToolTip(), L"") << "a short text again";

    // Set while the short text shows and no automatic tooltip is in place. The long text that
    // follows is cut again but must not overwrite it.
    s->SetToolTip(L"own");
    s->SetText(L"Tolvane(R300A)");
    EXPECT_EQ(s->GetRawToolTip(), L"own") << "the application's tooltip stays";

    auto* plain = f.Add<CQuorStatic>(R"(<quorstatic left="0" top="0" width="80" height="40" align="LEFT|TOP|RIGHT">)"
                                     R"(<text state="all"/></quorstatic>)");
    f.parent.LayoutChildren();
    plain->SetText(L"Tolvane(R300A)");
    EXPECT_EQ(plain->GetRawToolTip(), L"") << "without the ellipsis the text is not marked as cut";
}

// Whether a cell's text is cut is asked on every layout, and a list lays out
// every row's cells: measuring is dear under Wine (a thousand rows took
// 400 ms when each layout measured afresh), so only a new text is measured.
TEST(Ellipsis, OnlyANewTextIsMeasured) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic left="0" top="0" width="80" height="40" align="LEFT|TOP|RIGHT">)"
                                 R"(<text state="all" ellipsis="true"/></quorstatic>)");
    f.parent.LayoutChildren();
    s->SetText(L"Tolvane(R300A)");
    // This is the total since the fixture was built, so the layout before SetText, with an empty
    // text, measured nothing.
    ASSERT_EQ(f.platform.measured, 1);
    // Each step sets a text, or the parent's width, or only lays out again.
    const struct {
        const char* what;
        // Null means that the step sets no text; then a parentWidth of 0 means that it only lays
        // out again.
        const wchar_t* text;
        int parentWidth;
        int measures;
        bool clipped;
    } steps[] = {
        // clang-format off
        {"laid out again",        nullptr,           0,   0, true},
        {"widened until it fits", nullptr,           280, 0, false},
        {"narrowed again",        nullptr,           200, 0, true},
        {"the same text again",   L"Tolvane(R300A)", 0,   0, true},
        {"a new text",            L"Nodrel",         0,   1, false},
        {"and another layout",    nullptr,           0,   0, false},
        // clang-format on
    };
    // The steps share one static and build on each other, so their order matters: "narrowed again"
    // has to follow the widening. The same text set again costs no measuring, because its content
    // has not changed.
    for (const auto& step : steps) {
        const int before = f.platform.measured;
        if (step.text != nullptr) {
            s->SetText(step.text);
        } else if (step.parentWidth > 0) {
            f.parent.SetRect({0, 0, step.parentWidth, 50});
        } else {
            f.parent.LayoutChildren();
        }
        EXPECT_EQ(f.platform.measured - before, step.measures) << step.what;
        EXPECT_EQ(s->IsClipped(), step.clipped) << step.what;
    }
}

// Each top-level element becomes one child: <blank/> a single space, an image element a piece with
// its own size, and the unknown <other/> an empty piece that still takes a place in the list.
TEST(RichText, PiecesAreMadeFromTheMarkupAndPlacedInARow) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic left="0" top="10" width="100" height="30"/>)");
    f.parent.SetRect({0, 0, 200, 50});
    s->SetRichText(
        LR"(<text id="5" font="songti.12" color="link" cursor="hand">ab</text><blank/>)"
        LR"(<text image="check_normal" width="14" height="20"/><other/>)");
    ASSERT_TRUE(s->IsRich());
    // While the static is rich its own text is empty; the words are in the pieces.
    EXPECT_EQ(s->GetText(), L"");
    ASSERT_EQ(s->Children().size(), 4u);
    auto* text = dynamic_cast<CQuorStatic*>(s->Children()[0].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"ab");
    EXPECT_EQ(text->GetId(), 5);
    EXPECT_EQ(text->GetCursorName(), L"hand");
    EXPECT_TRUE(text->GetAutoLength());
    EXPECT_TRUE(text->GetTransparentBk());
    // The font and colour from the markup end up in a text attribute on the piece. The image piece
    // below has an image attribute in the same place.
    const auto* attribute = dynamic_cast<const TextAttribute*>(text->FindDrawAttribute(0));
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->font, L"songti.12");
    EXPECT_EQ(attribute->textColor, L"link");
    EXPECT_EQ(s->Children()[1]->GetText(), L" ");
    const auto* image = dynamic_cast<const ImageAttribute*>(s->Children()[2]->FindDrawAttribute(0));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picfile, L"check_normal");

    // 20 + 10 + 14 + 0 = 44 wide, centred in 100 (no text attribute): from 28.
    const UIRect expected[] = {{28, 10, 48, 26}, {48, 10, 58, 26}, {58, 10, 72, 30}, {72, 10, 72, 10}};
    // Each piece starts where the one before it ends, and all share the top at 10. Text pieces are
    // 16 high as measured, the image takes 14 by 20 from its markup, and the last piece is empty
    // at 72.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s->Children()[i]->GetRect(), expected[i]) << "piece " << i;
    // The tallest piece sets the height.
    EXPECT_EQ(s->GetRect(), (UIRect{0, 10, 100, 30}));
    EXPECT_EQ(s->GetTextWidth(), 44);
}

// The first attribute says right, so a row that obeyed it would start at 80 each time. For 20
// pixels in 100, center gives 40 and right gives 80. The unknown "middle" counts as left and does
// not fall back to the earlier attribute.
TEST(RichText, TheRowStartsWhereTheLastTextAttributeAligns) {
    struct Case {
        const char* align;
        int firstLeft;
    } cases[] = {{"left", 0}, {"center", 40}, {"right", 80}, {"middle", 0}};
    for (const Case& c : cases) {
        StaticFixture f;
        const std::string xml =
            std::string(R"(<quorstatic width="100" height="20"><text state="all" horzalign="right"/>)") +
            R"(<text state="all" horzalign=")" + c.align + R"("/></quorstatic>)";
        auto* s = f.Add<CQuorStatic>(xml.c_str());
        f.parent.SetRect({0, 0, 200, 50});
        s->SetRichText(L"<text>ab</text>");
        ASSERT_EQ(s->Children().size(), 1u);
        // The piece keeps its measured width, also against the right edge.
        EXPECT_EQ(s->Children()[0]->GetRect(), (UIRect{c.firstLeft, 0, c.firstLeft + 20, 16})) << c.align;
    }
}

// The attribute holds escaped markup, which XML reading turns into <text>abc</text>, and isrich
// has it split into pieces. Saving must write that markup and the flag, since GetText is empty for
// a rich static. SetText leaves rich mode and removes the pieces.
TEST(RichText, FromTheSkinAndBackToPlainText) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(
        R"(<quorstatic width="100" height="20" isrich="true" text="&lt;text&gt;abc&lt;/text&gt;"/>)");
    ASSERT_TRUE(s->IsRich());
    ASSERT_EQ(s->Children().size(), 1u);
    EXPECT_EQ(s->Children()[0]->GetText(), L"abc");

    // Cloned pieces stay pieces; the mark-up is what is written back.
    auto clone = s->Clone();
    EXPECT_EQ(clone->Children().size(), 1u);
    fendrel_test::XmlElement out("<quorstatic/>");
    CXMLAttribute writer = out.Reader();
    s->SaveAttributes(writer);
    EXPECT_EQ(writer.GetString(L"text"), L"<text>abc</text>");
    EXPECT_TRUE(writer.GetBool(L"isrich"));

    s->SetText(L"plain");
    EXPECT_FALSE(s->IsRich());
    EXPECT_TRUE(s->Children().empty());
    EXPECT_EQ(s->GetText(), L"plain");
}

TEST(RichText, MarkupThatDoesNotParseLeavesTheStaticEmpty) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic width="100" height="20" text="old"/>)");
    // The first element is well formed, but a failure anywhere drops it too, and the earlier text
    // "old" does not come back.
    s->SetRichText(L"<text>ab</text><text>unclosed");
    EXPECT_TRUE(s->Children().empty());
    EXPECT_EQ(s->GetText(), L"");
}

TEST(StaticMouse, AClickPostsTheIdAndADoubleClickCodeOne) {
    StaticFixture f;
    auto* s = f.Add<CQuorStatic>(R"(<quorstatic id="40" width="100" height="20" text="link"/>)");
    f.parent.SetRect({0, 0, 200, 50});
    s->OnMouseMove(0, {5, 5});
    EXPECT_EQ(s->GetState() & StateHot, StateHot);
    s->OnLButtonDown(0, {5, 5});
    s->OnLButtonUp(0, {5, 5});
    EXPECT_EQ(s->GetState() & (StateNormal | StateHot | StateDown), StateNormal);
    s->OnLButtonUp(0, {5, 5});  // no press: nothing
    s->OnLButtonDblClk(0, {5, 5});
    // The low word is the id and the high word the code, so a double click on 40 posts 40 + 65536
    // = 65576. The lone release in between adds nothing.
    EXPECT_EQ(f.Commands(), (std::vector<std::uintptr_t>{40, 40 | (1u << 16)}));
    EXPECT_TRUE(s->Selection().IsEmpty());  // not selectable

    s->SetEnabled(false);
    s->OnLButtonDown(0, {5, 5});
    s->OnLButtonUp(0, {5, 5});
    s->OnLButtonDblClk(0, {5, 5});
    // Still the two commands from before, so the disabled static posted none.
    EXPECT_EQ(f.Commands().size(), 2u);
}

// The ten digits cover x from 0 to 100 in a control 150 wide. Points from 100 to 149 are thus
// inside the control but off its text, and digit d starts at x = 10 * d.
struct SelectableFixture : StaticFixture {
    SelectableFixture() {
        s = Add<CQuorStatic>(R"(<quorstatic id="41" left="0" top="0" width="150" height="16" selectable="true" )"
                             R"(text="0123456789"/>)");
        parent.SetRect({0, 0, 200, 50});
    }
    CQuorStatic* s = nullptr;
};

// A point goes to the nearest character edge: 12 to edge 1 and 41 to edge 4 selects "123"; 58 to
// edge 6 and 21 to edge 2 selects "2345" whichever way the drag runs. The release point decides,
// not the last move. A press at 120 hits no text, so dragging back over it selects nothing.
TEST(Selection, ADragSelectsFromThePressToTheRelease) {
    struct Case {
        const char* what;
        int down, move, up;
        const wchar_t* selected;
    } cases[] = {
        {"left to right", 12, 38, 41, L"123"},
        {"right to left", 58, 30, 21, L"2345"},
        {"released past the text's end", 72, 90, 149, L"789"},
        {"pressed off the text: no selection", 120, 60, 30, L""},
        {"a click without a drag", 30, 30, 30, L""},
    };
    for (const Case& c : cases) {
        SelectableFixture f;
        f.s->OnLButtonDown(0, {c.down, 5});
        f.s->OnMouseMove(0, {c.move, 5});
        f.s->OnLButtonUp(0, {c.up, 5});
        EXPECT_FALSE(f.s->Selection().IsSelecting()) << c.what;
        EXPECT_EQ(f.s->SelectedText(), c.selected) << c.what;
        EXPECT_EQ(f.Commands().size(), 1u) << c.what;  // still a click
    }
}

TEST(Selection, DoubleClickSelectsAllAndCtrlCCopies) {
    SelectableFixture f;
    // Neither a selection nor Ctrl yet, so this must copy nothing; the check for an empty copied
    // list below covers it as well.
    f.s->OnKeyDown(KeyC, 0);
    f.s->OnLButtonDblClk(0, {5, 5});
    EXPECT_EQ(f.s->SelectedText(), L"0123456789");
    EXPECT_EQ(f.Commands(), (std::vector<std::uintptr_t>{41 | (1u << 16)}));
    f.s->OnKeyDown(KeyC, 0);  // no Ctrl
    EXPECT_TRUE(f.platform.copied.empty());
    f.HoldKeys({KeyControl});
    f.s->OnKeyDown(KeyC, 0);
    // The lower-case code copies like KeyC, while Ctrl+D does not, which leaves two entries.
    f.s->OnKeyDown(L'c', 0);
    f.s->OnKeyDown(0x44, 0);  // Ctrl+D
    EXPECT_EQ(f.platform.copied, (std::vector<std::wstring>{L"0123456789", L"0123456789"}));

    f.s->OnKillFocus();
    EXPECT_TRUE(f.s->Selection().IsEmpty());
    // Ctrl is still held, so the lost selection alone is why nothing is copied.
    f.s->OnKeyDown(KeyC, 0);
    EXPECT_EQ(f.platform.copied.size(), 2u);
}

TEST(Selection, TheCopyMenuCopiesOrSelectsAll) {
    SelectableFixture f;
    // Nothing selected: "copy" is greyed; "select all" selects everything.
    f.platform.menuAnswer = kStaticMenuSelectAll;
    f.s->OnRButtonUp(0, {5, 5});
    EXPECT_EQ(f.s->SelectedText(), L"0123456789");
    // With a selection "copy" is offered and copies it.
    f.s->OnLButtonDown(0, {12, 5});
    // The press at 12 and this release at 41 select "123" without a move between them, and replace
    // the earlier selection of the whole text.
    f.s->OnLButtonUp(0, {41, 5});
    f.platform.menuAnswer = kStaticMenuCopy;
    f.s->OnRButtonUp(0, {20, 5});
    EXPECT_EQ(f.platform.menus, (std::vector<bool>{false, true}));
    EXPECT_EQ(f.platform.copied, (std::vector<std::wstring>{L"123"}));
    // Dismissed: nothing changes.
    f.platform.menuAnswer = 0;
    f.s->OnRButtonUp(0, {20, 5});
    EXPECT_EQ(f.s->SelectedText(), L"123");
    EXPECT_EQ(f.platform.copied.size(), 1u);

    // A static that is not selectable has no menu.
    auto* plain = f.Add<CQuorStatic>(R"(<quorstatic width="50" height="16" text="x"/>)");
    plain->OnRButtonUp(0, {5, 5});
    // The three menus all came from the selectable static, counting the dismissed one, so the
    // plain static added none.
    EXPECT_EQ(f.platform.menus.size(), 3u);
}

}  // namespace
