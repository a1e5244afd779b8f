// Control base: attributes, state, draw attribute selection, notifications,
// invalidation, clones, focus order and timers.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinManager.h"

using namespace QuorUI;
using fendrel_test::RecordingBridge;
using fendrel_test::XmlElement;

namespace {

TEST(CommonAttributes, DefaultsWhenTheElementSaysNothing) {
    RecordingBridge bridge;
    CQuorUIBase c;
    EXPECT_EQ(c.GetBkColorText(), L"RGB(1,2,3)") << "a fresh control holds the system menu colour";
    // The text is not empty before parsing, so the empty text expected further down shows that
    // parsing overwrote it.
    EXPECT_EQ(c.GetDesignRect(), (UIRect{0, 0, 400, 250}));

    XmlElement xml("<quorstatic/>");
    // Parsing assigns defaults for absent attributes instead of keeping what the constructor set:
    // the design rectangle goes from 400 x 250 to empty, and the background text from RGB(1,2,3)
    // to nothing.
    c.ParseAttributes(xml.Reader());
    EXPECT_EQ(c.GetId(), 0);
    EXPECT_EQ(c.GetTab(), -1);
    EXPECT_TRUE(c.IsVisible());
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_FALSE(c.IsFocusable());
    EXPECT_FALSE(c.PassesKeys());
    EXPECT_EQ(c.GetAlign(), AlignLeft | AlignTop);
    EXPECT_EQ(c.GetDesignRect(), (UIRect{}));
    // No "bkcolor" and no transparent background: the area fills black.
    EXPECT_EQ(c.GetBkColorText(), L"");
    EXPECT_EQ(c.GetBkColor(), 0u);
    EXPECT_FALSE(c.GetTransparentBk());
    // The checked pair is separate from the normal, hot, down and disable flags, so a plain
    // control carries one flag from each group.
    EXPECT_EQ(c.GetState(), static_cast<std::uint32_t>(StateNormal | StateUnchecked));
}

TEST(CommonAttributes, ReadEveryAttributeAndWriteThemBack) {
    RecordingBridge bridge;
    XmlElement xml(
        R"xml(<quorbutton id="1001" name="ok" text="@ok_text" tooltip="tip" visible="false" enable="false"
             align="RIGHT|BOTTOM" cursor="hand" tab="0" focusable="true" keydown="true" alpha="40"
             bkcolor="RGB(10,20,30)" transparentbk="true" left="5" top="6" width="70" height="20">
             <image name="bg" state="normal"/>
             <quorstatic name="not a draw attribute"/>
             <text name="caption" state="all"/>
           </quorbutton>)xml");
    CQuorUIBase c;
    c.ParseAttributes(xml.Reader());

    EXPECT_EQ(c.GetId(), 1001);
    EXPECT_EQ(c.GetName(), L"ok");
    EXPECT_EQ(c.GetRawText(), L"@ok_text");
    EXPECT_EQ(c.GetRawToolTip(), L"tip");
    EXPECT_FALSE(c.IsVisible());
    EXPECT_FALSE(c.IsEnabled());
    // The attribute has to reach the state flags too, because draw attributes are chosen by state
    // and not by IsEnabled.
    EXPECT_TRUE(c.GetState() & StateDisable);
    EXPECT_EQ(c.GetAlign(), AlignRight | AlignBottom);
    EXPECT_EQ(c.GetCursorName(), L"hand");
    EXPECT_EQ(c.GetTab(), 0);
    EXPECT_TRUE(c.IsFocusable());
    EXPECT_TRUE(c.PassesKeys());
    EXPECT_EQ(c.GetAlpha(), 40);
    EXPECT_EQ(c.GetBkColor(), MakeColor(10, 20, 30));
    EXPECT_TRUE(c.GetTransparentBk());
    // Width and height are turned into edges: left 5 plus width 70 gives right 75, and top 6 plus
    // height 20 gives bottom 26.
    EXPECT_EQ(c.GetDesignRect(), (UIRect{5, 6, 75, 26}));
    // The nested quorstatic takes no index, so the image is 0 and the text is 1. This is an ASSERT
    // because the next lines dereference both entries.
    ASSERT_EQ(c.DrawAttributeCount(), 2u);
    EXPECT_EQ(c.DrawAttributeAt(0)->kind, DrawKind::Image);
    EXPECT_EQ(c.DrawAttributeAt(1)->name, L"caption");
    EXPECT_NE(c.FindTextAttribute(L"caption"), nullptr);
    // An attribute called "bg" does exist, but it is an image; the lookup matches the kind as well
    // as the name.
    EXPECT_EQ(c.FindTextAttribute(L"bg"), nullptr);

    // Written back and read again, nothing changes.
    XmlElement out("<quorbutton/>");
    CXMLAttribute writer = out.Reader();
    c.SaveAttributes(writer);
    EXPECT_EQ(writer.GetString(L"align"), L"RIGHT|BOTTOM");
    // The rectangle goes back out as a size, not as an edge: right 75 minus left 5 is written as
    // width 70.
    EXPECT_EQ(writer.GetInt(L"width"), 70);
    CQuorUIBase again;
    // Reads from the object that was just written to, so the comparisons below cover the whole
    // round trip.
    again.ParseAttributes(writer);
    EXPECT_EQ(again.GetDesignRect(), c.GetDesignRect());
    EXPECT_EQ(again.GetAlign(), c.GetAlign());
    EXPECT_EQ(again.GetBkColorText(), c.GetBkColorText());
    EXPECT_EQ(again.GetTab(), c.GetTab());
    EXPECT_EQ(again.IsEnabled(), c.IsEnabled());
}

TEST(CommonAttributes, UnreadableValuesAreReadAsFarAsTheyGo) {
    // Each of these also leaves a warning in the log.
    XmlElement xml(R"(<c width="12px" alpha="abc" visible="yes" align="TOP|LEFT|MIDDLE"/>)");
    CQuorUIBase c;
    c.ParseAttributes(xml.Reader());
    // Leading digits count and the rest is dropped, so "12px" gives 12, while "abc" has no digits
    // and gives 0.
    EXPECT_EQ(c.GetDesignRect().Width(), 12);
    EXPECT_EQ(c.GetAlpha(), 0);
    // A word that is neither "true" nor "false" does not switch the control on: "yes" reads as
    // false, although an absent attribute means visible.
    EXPECT_FALSE(c.IsVisible());
    // The unknown word MIDDLE adds no bit and does not spoil the words beside it.
    EXPECT_EQ(c.GetAlign(), AlignLeft | AlignTop);
}

// Each row holds the state before, the flag set and the state expected after. Setting hot on
// normal, down, disable and moving drops the first three and keeps moving, while setting moving
// drops normal and keeps hot. The checked pair exclude each other and survive changes of the other
// flags.
TEST(StateFlags, SettingAFlagClearsTheFlagsItExcludes) {
    struct Case {
        std::uint32_t before, flag, after;
    } cases[] = {
        {StateHot | StateDown | StateDisable | StateMoving | StateChecked, StateNormal, StateNormal | StateChecked},
        {StateNormal | StateDown | StateDisable | StateMoving, StateHot, StateHot | StateMoving},
        {StateNormal | StateHot, StateMoving, StateHot | StateMoving},
        {StateNormal | StateHot | StateMoving, StateDown, StateDown | StateMoving},
        {StateNormal | StateHot | StateDown | StateMoving | StateUnchecked, StateDisable,
         StateDisable | StateUnchecked},
        {StateNormal | StateUnchecked, StateChecked, StateNormal | StateChecked},
        {StateChecked, StateUnchecked, StateUnchecked},
        {StateNormal | StateUnactive, StateActive, StateNormal | StateUnactive | StateActive},
    };
    for (const Case& c : cases) {
        CQuorUIBase control;
        // Adding a mask while removing its complement leaves exactly the bits of "before", so the
        // flags a new control starts with cannot leak into the row.
        control.ModifyState(c.before, ~c.before);
        control.SetStateFlag(c.flag);
        EXPECT_EQ(control.GetState(), c.after) << std::hex << "flag " << c.flag;
    }
}

TEST(DrawAttributes, SelectedByTheCurrentState) {
    XmlElement xml(R"(<c>
        <image name="both" state="normal|checked"/>
        <image name="never"/>
        <image name="always" state="all"/>
        <image name="hidden" state="all" visible="false"/>
        <image name="hot" state="hot"/>
      </c>)");
    CQuorUIBase c;
    c.ParseAttributes(xml.Reader());

    auto names = [&] {
        std::wstring out;
        // The index counts the attributes that match the current state, not positions in the
        // element, and null marks the end. In the normal state index 0 is "always", although it
        // comes third in the XML.
        for (std::size_t n = 0; DrawAttribute* a = c.FindDrawAttribute(n); ++n) out += a->name + L";";
        return out;
    };
    EXPECT_EQ(names(), L"always;") << "normal|unchecked";
    // A mask of several states needs all of them at once: "both" was left out at normal and
    // unchecked, and appears when the state becomes normal and checked.
    c.SetStateFlag(StateChecked);
    EXPECT_EQ(names(), L"both;always;");
    // Hot clears normal, so "both" drops out again even though the control stays checked.
    c.SetStateFlag(StateHot);
    EXPECT_EQ(names(), L"always;hot;");

    // Copies in, removal by identity.
    ImageAttribute extra;
    extra.name = L"extra";
    extra.stateMask = StateAll;
    c.AddDrawAttribute(extra);
    EXPECT_EQ(names(), L"always;hot;extra;");
    // DrawAttributeAt counts all attributes in document order, whatever the state: 0 is "both", 1
    // is "never" and 2 is "always".
    EXPECT_TRUE(c.RemoveDrawAttribute(c.DrawAttributeAt(2)));
    // The control holds its own copy at another address, so the local object is not found,
    // although its name and mask are equal.
    EXPECT_FALSE(c.RemoveDrawAttribute(&extra));
    EXPECT_EQ(names(), L"hot;extra;");
}

// What dialogs change at run time: a repaint only when a value changes, and
// only the attributes the call names.
TEST(DrawAttributes, RunTimeSettersRepaintOnlyOnAChange) {
    RecordingBridge bridge;
    XmlElement xml(R"(<c>
        <image name="icon" state="normal" picfile=""/>
        <image name="icon" state="hot" picfile=""/>
        <image name="frame" state="all" picfile="edge"/>
        <text name="caption" state="normal" textcolor="text"/>
        <text state="disable" textcolor="disabled"/>
      </c>)");
    CQuorUIBase c;
    c.ParseAttributes(xml.Reader());
    c.SetRect({0, 0, 50, 20});
    // Without a host Invalidate marks nothing, and the repaint counts below would stay at zero.
    c.SetHost(fendrel_test::FakeHost());
    // Pictures, then text colours, in document order.
    auto values = [&] {
        std::wstring out;
        for (std::size_t n = 0; n < c.DrawAttributeCount(); ++n) {
            const DrawAttribute* a = c.DrawAttributeAt(n);
            out += a->kind == DrawKind::Image ? static_cast<const ImageAttribute*>(a)->picfile
                                              : static_cast<const TextAttribute*>(a)->textColor;
            out += L";";
        }
        return out;
    };

    struct Case {
        const char* what;
        std::function<bool()> set;
        bool changes;
        std::wstring after;
    };
    // The rows run in order on one control, and each starts from the values the previous one left.
    // The second row reports no change only because the first has already set wifi_3, so rows
    // cannot be moved or removed alone. Names are looked up within one kind: "caption" is no image
    // and "icon" is no text, though both exist.
    const Case cases[] = {
        {"both icons", [&] { return c.SetImagePicture(L"icon", L"wifi_3"); }, true,
         L"wifi_3;wifi_3;edge;text;disabled;"},
        {"the same picture", [&] { return c.SetImagePicture(L"icon", L"wifi_3"); }, false,
         L"wifi_3;wifi_3;edge;text;disabled;"},
        {"no such image", [&] { return c.SetImagePicture(L"caption", L"x"); }, false,
         L"wifi_3;wifi_3;edge;text;disabled;"},
        {"but disabled", [&] { return c.SetTextColour(L"accent", TextScope::ButDisabled); }, true,
         L"wifi_3;wifi_3;edge;accent;disabled;"},
        {"the same colour", [&] { return c.SetTextColour(L"accent", TextScope::ButDisabled); }, false,
         L"wifi_3;wifi_3;edge;accent;disabled;"},
        {"a named text", [&] { return c.SetTextColour(L"caption", L"link"); }, true,
         L"wifi_3;wifi_3;edge;link;disabled;"},
        {"no such text", [&] { return c.SetTextColour(L"icon", L"red"); }, false, L"wifi_3;wifi_3;edge;link;disabled;"},
        {"every text", [&] { return c.SetTextColour(L"grey"); }, true, L"wifi_3;wifi_3;edge;grey;grey;"},
    };
    for (const Case& k : cases) {
        bridge.calls.clear();
        EXPECT_EQ(k.set(), k.changes) << k.what;
        // One call gives one repaint however many attributes it touches; the first row changes two
        // icons and still marks the control once.
        EXPECT_EQ(bridge.Count("invalidate"), k.changes ? 1u : 0u) << k.what;
        EXPECT_EQ(values(), k.after) << k.what;
    }
    EXPECT_EQ(c.TextColour(), L"grey");
    // A control with no text attribute answers with an empty colour instead of failing.
    EXPECT_EQ(CQuorUIBase().TextColour(), L"");
}

// Signals connected to On share one counter, so a test that connects two of them sees the sum.
// Wheel turns are added up by their delta, not counted.
struct MouseSpy : sigslot::has_slots<> {
    void On(CQuorUIBase*, unsigned, UIPoint p) {
        ++count;
        last = p;
    }
    void OnWheel(CQuorUIBase*, unsigned, short d, UIPoint) { wheel += d; }
    int count = 0;
    int wheel = 0;
    UIPoint last;
};

TEST(MouseNotifications, EmitThenTellTheHost) {
    RecordingBridge bridge;
    CQuorUIBase c;
    c.SetId(42);
    c.SetHost(fendrel_test::FakeHost());
    MouseSpy spy;
    c.sigLButtonUp.Connect(&spy, &MouseSpy::On);
    c.sigMouseMove.Connect(&spy, &MouseSpy::On);
    c.sigMouseWheel.Connect(&spy, &MouseSpy::OnWheel);

    // The negative x is on purpose: a point can lie left of the window, and its sign has to
    // survive the packing into lparam.
    c.OnLButtonUp(0, {-2, 300});
    c.OnMouseMove(0, {7, 9});
    // The result is false even though a connected slot receives the turn.
    EXPECT_FALSE(c.OnMouseWheel(0, 120, {1, 1}));

    EXPECT_EQ(spy.count, 2);
    EXPECT_EQ(spy.wheel, 120);
    ASSERT_EQ(bridge.calls.size(), 2u) << "the wheel sends nothing";
    EXPECT_EQ(bridge.calls[0].what, "post");
    EXPECT_EQ(bridge.calls[0].message, static_cast<unsigned>(MsgLButtonUp));
    EXPECT_EQ(bridge.calls[0].wparam, 42u);
    // The point is packed as Windows does it, x in the low 16 bits and y in the high ones: -2
    // becomes 0xFFFE and 300 is 0x012C, which gives 0x012CFFFE.
    EXPECT_EQ(bridge.calls[0].lparam, static_cast<std::intptr_t>(0xFFFEu | (300u << 16)));
    // Moves are sent while button messages are posted, so the two kinds have to be told apart
    // here.
    EXPECT_EQ(bridge.calls[1].what, "send");
    EXPECT_EQ(bridge.calls[1].message, static_cast<unsigned>(MsgMouseMove));
}

TEST(MouseNotifications, ADisabledTreeIsSilent) {
    RecordingBridge bridge;
    CQuorUIBase parent;
    auto owned = std::make_unique<CQuorUIBase>();
    // The plain pointer is taken before the move, since "owned" is null afterwards and the parent
    // holds the control.
    CQuorUIBase* child = owned.get();
    parent.AddChild(std::move(owned));
    parent.SetHost(fendrel_test::FakeHost());
    MouseSpy spy;
    child->sigLButtonDown.Connect(&spy, &MouseSpy::On);
    child->sigMouseWheel.Connect(&spy, &MouseSpy::OnWheel);

    parent.SetEnabled(false);
    // Drops whatever SetEnabled itself recorded, so that only the mouse handlers are judged.
    bridge.calls.clear();
    child->OnLButtonDown(0, {1, 1});
    child->OnMouseWheel(0, 120, {1, 1});
    // The child was never disabled itself; both its answer and its state flag follow the parent.
    EXPECT_FALSE(child->IsEnabled());
    EXPECT_TRUE(child->GetState() & StateDisable);
    // Neither number can be negative here, so a sum of zero means that both are zero.
    EXPECT_EQ(spy.count + spy.wheel, 0);
    EXPECT_EQ(bridge.Count("post") + bridge.Count("send"), 0u);

    parent.SetEnabled(true);
    // Enabling the parent gives the child its normal state back without a call on the child.
    EXPECT_TRUE(child->GetState() & StateNormal);
    child->OnLButtonDown(0, {1, 1});
    EXPECT_EQ(spy.count, 1);
}

TEST(Invalidate, MarksTheClippedRectangleOfTheHost) {
    RecordingBridge bridge;
    CQuorUIBase root;
    auto owned = std::make_unique<CQuorUIBase>();
    CQuorUIBase* child = owned.get();
    root.AddChild(std::move(owned));
    root.SetRect({0, 0, 100, 100});
    // Reaches past the root on purpose. Both rectangles use the same coordinates, so the visible
    // part is the plain intersection, from 80 to 100 each way.
    child->SetRect({80, 80, 150, 150});

    child->Invalidate();
    EXPECT_TRUE(bridge.calls.empty()) << "no host, nothing to mark";

    root.SetHost(fendrel_test::FakeHost());
    child->Invalidate();
    // Update marks the same area as Invalidate but asks for the repaint at once, which is the
    // "now" flag checked below.
    child->Update();
    ASSERT_EQ(bridge.Count("invalidate"), 2u);
    EXPECT_EQ(bridge.calls[0].rect, (UIRect{80, 80, 100, 100}));
    EXPECT_FALSE(bridge.calls[0].frame);
    EXPECT_FALSE(bridge.calls[0].now);
    EXPECT_TRUE(bridge.calls[1].now);

    bridge.calls.clear();
    // From 200 to 210 shares nothing with the root's 0 to 100, so the clipped rectangle is empty
    // and the host is not called.
    child->SetRect({200, 200, 210, 210});
    child->Invalidate();
    EXPECT_EQ(bridge.Count("invalidate"), 0u) << "outside its parent";
}

// A root of the frame kind redraws the window's non-client area.
class FrameLike : public CQuorUIBase {
public:
    FrameLike() { SetKind(KindFrame); }
};

TEST(Invalidate, UnderAFrameRedrawsTheNonClientArea) {
    RecordingBridge bridge;
    FrameLike frame;
    auto owned = std::make_unique<CQuorUIBase>();
    CQuorUIBase* button = owned.get();
    frame.AddChild(std::move(owned));
    frame.SetHost(fendrel_test::FakeHost());
    button->SetRect({3, 3, 20, 20});
    // The size check below counts calls of whatever kind, so those left by the setup have to go
    // first.
    bridge.calls.clear();
    button->Update();
    ASSERT_EQ(bridge.calls.size(), 1u);
    // The kind of the root decides this; the button itself is an ordinary control.
    EXPECT_TRUE(bridge.calls[0].frame);
    EXPECT_TRUE(bridge.calls[0].now);
    EXPECT_EQ(bridge.calls[0].rect, (UIRect{3, 3, 20, 20}));
}

TEST(ToolTip, SettingTheSameTextAgainDoesNothing) {
    RecordingBridge bridge;
    CQuorUIBase c;
    c.SetHost(fendrel_test::FakeHost());
    c.SetToolTip(L"hello");
    // The text equals the one already held, so the window is not asked again and the count stays
    // at one.
    c.SetToolTip(L"hello");
    EXPECT_EQ(bridge.Count("tooltip"), 1u);
    EXPECT_EQ(c.GetToolTipCached(), L"hello");
}

TEST(Tree, OwnershipMovesWithAddChild) {
    RecordingBridge bridge;
    CQuorUIBase a;
    CQuorUIBase b;
    auto owned = std::make_unique<CQuorUIBase>();
    CQuorUIBase* c = owned.get();
    c->SetName(L"c");
    a.AddChild(std::move(owned));
    auto second = std::make_unique<CQuorUIBase>();
    CQuorUIBase* d = second.get();
    a.AddChild(std::move(second));

    EXPECT_EQ(a.FindChild(L"c"), c);
    EXPECT_EQ(c->NextSibling(), d);
    EXPECT_EQ(d->PreviousSibling(), c);
    // The front is the end of the child list: the order c, d becomes d, c, which makes d the first
    // child.
    c->BringToFront();
    EXPECT_EQ(a.FirstChild(), d);

    // Passing a plain pointer moves a control that already has a parent. It leaves a, which keeps
    // only d, and b becomes its owner.
    b.AddChild(c);
    EXPECT_EQ(a.Children().size(), 1u);
    EXPECT_EQ(c->GetParent(), &b);
    // Asking the wrong parent returns null and leaves the control where it is, so the next line
    // can still take it from b.
    EXPECT_EQ(a.RemoveChild(c), nullptr) << "not a child of a any more";
    // Ownership goes to the caller, who now decides how long the control lives.
    std::unique_ptr<CQuorUIBase> back = b.RemoveChild(c);
    EXPECT_EQ(back.get(), c);
    EXPECT_EQ(c->GetParent(), nullptr);
}

TEST(Tree, ARemovedControlsWindowForgetsItAndEverythingInsideIt) {
    RecordingBridge bridge;
    CQuorUIBase parent;
    auto row = std::make_unique<CQuorUIBase>();
    auto cell = std::make_unique<CQuorUIBase>();
    CQuorUIBase* cellPtr = cell.get();
    row->AddChild(std::move(cell));
    CQuorUIBase* rowPtr = row.get();
    parent.AddChild(std::move(row));
    parent.SetHost(fendrel_test::FakeHost());
    cellPtr->SetToolTip(L"tip");

    // Kept alive (a list keeps removed rows a while): its tools must go now.
    std::unique_ptr<CQuorUIBase> kept = parent.RemoveChild(rowPtr);
    // The removed control comes first, then its content. The row is reported too, although only
    // the cell was given a tooltip.
    EXPECT_EQ(bridge.forgotten, (std::vector<const CQuorUIBase*>{rowPtr, cellPtr}));
}

struct ClickCounter : sigslot::has_slots<> {
    void On(CQuorUIBase*, unsigned, UIPoint) { ++count; }
    int count = 0;
};

TEST(Clone, TwoClonesAreIndependentTrees) {
    RecordingBridge bridge;
    XmlElement xml(
        R"xml(<p name="proto" bkcolor="RGB(9,9,9)" align="RIGHT" tab="3" left="1" top="2" width="30" height="40">
                        <text name="caption" state="all"/>
                      </p>)xml");
    CQuorUIBase proto;
    proto.ParseAttributes(xml.Reader());
    // Makes the current rectangle differ from the design rectangle (1, 2, 31, 42), so a clone that
    // mixed up the two would be noticed.
    proto.SetRect({0, 0, 30, 40});
    auto owned = std::make_unique<CQuorUIBase>();
    owned->SetName(L"child");
    proto.AddChild(std::move(owned));

    std::unique_ptr<CQuorUIBase> one = proto.Clone();
    std::unique_ptr<CQuorUIBase> two = proto.Clone();

    for (const CQuorUIBase* c : {one.get(), two.get()}) {
        EXPECT_EQ(c->GetName(), L"proto");
        EXPECT_EQ(c->GetBkColorText(), L"RGB(9,9,9)");
        EXPECT_EQ(c->GetAlign(), AlignRight);
        EXPECT_EQ(c->GetTab(), 3);
        EXPECT_EQ(c->GetDesignRect(), (UIRect{1, 2, 31, 42}));
        EXPECT_EQ(c->GetRect(), (UIRect{0, 0, 30, 40}));
        ASSERT_EQ(c->Children().size(), 1u);
        // A copied child has to point to its new parent; a pointer left on the prototype would
        // dangle once the prototype is gone.
        EXPECT_EQ(c->Children()[0]->GetParent(), c);
        EXPECT_NE(c->Children()[0].get(), proto.Children()[0].get());
        // Also guards the changes made through this pointer after the loop.
        ASSERT_NE(c->FindTextAttribute(L"caption"), nullptr);
        EXPECT_NE(c->FindTextAttribute(L"caption"), proto.FindTextAttribute(L"caption"));
    }

    // Changes the name of a child, a text attribute and the rectangle in one clone; the other must
    // show none of them.
    one->FindChild(L"child")->SetName(L"renamed");
    one->FindTextAttribute(L"caption")->text = L"changed";
    one->SetRect({0, 0, 99, 99});
    EXPECT_NE(two->FindChild(L"child"), nullptr);
    EXPECT_EQ(two->FindTextAttribute(L"caption")->text, L"");
    EXPECT_EQ(two->GetRect(), (UIRect{0, 0, 30, 40}));

    ClickCounter counter;
    // Only this clone is connected, so clicks on its twin and on the prototype must leave the
    // counter at zero.
    one->sigLButtonDown.Connect(&counter, &ClickCounter::On);
    two->OnLButtonDown(0, {});
    proto.OnLButtonDown(0, {});
    EXPECT_EQ(counter.count, 0);
    one->OnLButtonDown(0, {});
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(two->sigLButtonDown.ConnectionCount(), 0u);
}

// Panels count as focusable whatever their attribute says.
class PanelLike : public CQuorUIBase {
public:
    PanelLike() { SetKind(KindPanel); }
    bool IsFocusable() const override { return true; }
};

TEST(FocusOrder, FirstFocusIsFoundDepthFirst) {
    auto make = [](CQuorUIBase& parent, bool focusable, int tab) {
        XmlElement xml(focusable ? "<c focusable=\"true\"/>" : "<c/>");
        auto owned = std::make_unique<CQuorUIBase>();
        owned->ParseAttributes(xml.Reader());
        // Comes after parsing, because an element without a tab attribute would set the tab back
        // to -1.
        owned->SetTab(tab);
        CQuorUIBase* c = owned.get();
        parent.AddChild(std::move(owned));
        return c;
    };
    CQuorUIBase root;
    make(root, false, 0);                       // not focusable: ignored despite tab 0
    CQuorUIBase* hidden = make(root, true, 0);  // invisible
    hidden->SetVisible(false);
    CQuorUIBase* disabled = make(root, true, 0);
    disabled->SetEnabled(false);
    make(root, true, 1);
    auto panel = std::make_unique<PanelLike>();
    PanelLike* p = panel.get();
    root.AddChild(std::move(panel));
    // Lies one level deeper than the last control added below but earlier in the walk, so depth
    // first has to find it before that one.
    CQuorUIBase* inside = make(*p, true, 0);
    make(root, true, 0);  // later than the panel's content

    EXPECT_EQ(CQuorUIBase::FindFirstFocus(&root), inside);
    // With tab 2 it no longer qualifies, and the search goes on to the last child of the root. The
    // sibling with tab 1 is passed over as well: the first focus needs tab 0.
    inside->SetTab(2);
    EXPECT_EQ(CQuorUIBase::FindFirstFocus(&root), root.Children().back().get());
    CQuorUIBase empty;
    EXPECT_EQ(CQuorUIBase::FindFirstFocus(&empty), nullptr);
}

TEST(Focus, GoesThroughTheHostWindow) {
    RecordingBridge bridge;
    auto c = std::make_unique<CQuorUIBase>();
    c->SetFocus();
    EXPECT_FALSE(c->HasFocus()) << "without a host there is no window to focus in";
    c->SetHost(fendrel_test::FakeHost());
    c->SetFocus();
    EXPECT_TRUE(c->HasFocus());
    // The window keeps a plain pointer to the focused control, so the destructor has to clear it
    // or the window would be left with a dangling one.
    c.reset();
    EXPECT_EQ(bridge.focus, nullptr) << "a destroyed control is forgotten by its window";
}

TEST(Timers, RegisterWithTheManagerAndTheHost) {
    RecordingBridge bridge;
    // Declared before the controls so that it outlives them: a control being destroyed still takes
    // its timers off the manager's list.
    CSkinManager manager;
    auto c = std::make_unique<CQuorUIBase>();
    c->SetManager(&manager);
    c->SetHost(fendrel_test::FakeHost());
    CQuorUIBase other;
    other.SetManager(&manager);

    c->StartTimer(5, 100);
    other.StartTimer(5, 100);
    c->StartTimer(6, 50);
    // Controls may share a timer id; the manager lists them in the order they started it.
    EXPECT_EQ(manager.TimerControls(5), (std::vector<CQuorUIBase*>{c.get(), &other}));
    EXPECT_EQ(bridge.Count("timer"), 2u) << "only a control with a host starts an OS timer";

    c->StopTimer(5);
    // Stopping works on one control: the other keeps its entry under the same id. It has no host,
    // so nothing else in the window needs timer 5 and the OS timer is stopped too.
    EXPECT_EQ(manager.TimerControls(5), (std::vector<CQuorUIBase*>{&other}));
    EXPECT_EQ(bridge.Count("killtimer"), 1u);

    c.reset();
    EXPECT_TRUE(manager.TimerControls(6).empty()) << "a destroyed control leaves no timer behind";
    ASSERT_EQ(bridge.Count("killtimer"), 2u) << "nor an OS timer ticking for its window";
    // For timer calls the bridge records the timer id as the message.
    EXPECT_EQ(bridge.calls.back().message, 6u);
}

TEST(Timers, TheWindowsTimerStopsWithItsLastControl) {
    RecordingBridge bridge;
    CSkinManager manager;
    auto first = std::make_unique<CQuorUIBase>();
    auto second = std::make_unique<CQuorUIBase>();
    for (CQuorUIBase* c : {first.get(), second.get()}) {
        c->SetManager(&manager);
        c->SetHost(fendrel_test::FakeHost());
        // Both controls ask for timer 7 in the same window, so they depend on one OS timer.
        c->StartTimer(7, 100);
    }
    first.reset();
    EXPECT_EQ(bridge.Count("killtimer"), 0u) << "the other control of the window still runs timer 7";
    // No control of the window uses timer 7 after this, so now the OS timer has to go.
    second->StopTimer(7);
    EXPECT_EQ(bridge.Count("killtimer"), 1u);
}

// Counts its ticks; a tick may stop or destroy other controls.
class TickProbe : public CQuorUIBase {
public:
    void OnTimer(unsigned id) override {
        ++ticks;
        if (stop) stop->StopTimer(id);
        if (destroy) destroy->reset();
    }
    int ticks = 0;
    CQuorUIBase* stop = nullptr;
    // Points to the owning pointer and not to the control, so the reset leaves a null that the
    // test can check.
    std::unique_ptr<TickProbe>* destroy = nullptr;
};

TEST(Timers, ATickReachesOnlyControlsThatStillRunTheTimer) {
    RecordingBridge bridge;
    CSkinManager manager;
    std::vector<std::unique_ptr<TickProbe>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_unique<TickProbe>());
        probes.back()->SetManager(&manager);
        probes.back()->SetHost(fendrel_test::FakeHost());
        probes.back()->StartTimer(9, 100);
    }
    probes[3]->SetHost(nullptr);  // in another window
    // The first one's tick stops the second and destroys the third.
    probes[0]->stop = probes[1].get();
    // The address of a vector element stays good only while the vector does not grow, so this has
    // to follow the loop that fills it.
    probes[0]->destroy = &probes[2];
    // The list changes while it is being walked. Each control has to be checked right before its
    // turn, or the tick would reach the stopped second probe and the freed third one.
    DispatchTimer(manager, fendrel_test::FakeHost(), 9);
    EXPECT_EQ(probes[0]->ticks, 1);
    EXPECT_EQ(probes[1]->ticks, 0) << "stopped by the tick before its turn";
    EXPECT_EQ(probes[2], nullptr);
    EXPECT_EQ(probes[3]->ticks, 0) << "another window's timer";
}

}  // namespace
