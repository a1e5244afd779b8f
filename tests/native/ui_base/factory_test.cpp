// The tag-to-class factory behind the skin manager's window templates, and
// the drawing layer's view of the manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinPackage.h"

// A stand-in for the drop-down window of the controls layer, which this
// program does not link: this is its only definition.
namespace QuorUI {
class CQuorDropWindow {};
}  // namespace QuorUI

using namespace QuorUI;

namespace {

class ButtonLike : public CQuorUIBase {
public:
    ButtonLike() { SetKind(KindButton); }
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<ButtonLike>();
        CopyBaseTo(*copy);
        return copy;
    }
};

// Reads its own children: the factory must not descend into it.
class HeaderLike : public CQuorUIBase {
public:
    HeaderLike() { SetKind(KindHeadCtrl); }
};

const char* kSkin = R"xml(<?xml version="1.0" encoding="utf-8"?>
<quorskin version="1">
  <quorres>
    <quorcolor><color id="accent" value="RGB(38,133,227)"/></quorcolor>
  </quorres>
  <quorwnd id="main" name="main" width="300" height="200">
    <image name="bg" state="all"/>
    <quorpanel name="panel" width="200" height="100" align="LEFT|RIGHT|TOP">
      <quorbutton name="ok" id="1" left="10" width="50" height="20"/>
      <!-- comments and unknown tags are skipped -->
      <quorwidget name="unknown"/>
      <QuorButton name="wrong case"/>
    </quorpanel>
    <quorheadctrl name="head"><quorbutton name="inside header"/></quorheadctrl>
    <quorbutton name="cancel" id="2"/>
  </quorwnd>
</quorskin>
)xml";

std::vector<std::uint8_t> Package() {
    std::string xml(kSkin);
    CSkinPackageWriter w;
    w.Add("!@#123quorskin.xml", std::vector<std::uint8_t>(xml.begin(), xml.end()));
    return w.Bytes();
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        factory.RegisterTag(L"quorpanel", [] { return std::make_unique<CQuorUIBase>(); });
        factory.RegisterTag(L"quorbutton", [] { return std::make_unique<ButtonLike>(); });
        factory.RegisterTag(L"quorheadctrl", [] { return std::make_unique<HeaderLike>(); });
        factory.SetWindowBuilders(
            [](CSkinManager& m, const CXMLAttribute& element) {
                auto wnd = std::make_shared<CQuorWnd>();
                wnd->SetManager(&m);
                wnd->ParseAttributes(element);
                m.CreateChildControls(element, nullptr, wnd.get());
                return wnd;
            },
            [](const CQuorWnd& prototype, WindowHandle host) {
                std::unique_ptr<CQuorUIBase> copy = prototype.Clone();
                copy->SetHost(host);
                return WindowPtr(static_cast<CQuorWnd*>(copy.release()), [](CQuorWnd* w) { delete w; });
            });
        factory.SetDropWindowBuilder([](CSkinManager&) { return std::make_shared<CQuorDropWindow>(); });
        manager.SetObjectFactory(&factory);
        const std::vector<std::uint8_t> pkg = Package();
        ASSERT_TRUE(manager.LoadFromMemory(pkg.data(), pkg.size()));
    }

    fendrel_test::RecordingBridge bridge;
    CControlFactory factory;
    CSkinManager manager;
};

TEST_F(FactoryTest, WindowTemplatesBuildControlTrees) {
    WindowPtr wnd = manager.CreateWindowFromTemplate(L"main", fendrel_test::FakeHost());
    ASSERT_TRUE(wnd);
    EXPECT_EQ(wnd->GetName(), L"main");
    EXPECT_EQ(wnd->DrawAttributeCount(), 1u);
    ASSERT_EQ(wnd->Children().size(), 3u);

    CQuorUIBase* panel = wnd->FindChild(L"panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetAlign(), AlignLeft | AlignRight | AlignTop);
    EXPECT_EQ(panel->GetManager(), &manager);
    EXPECT_EQ(panel->GetHost(), fendrel_test::FakeHost());
    ASSERT_EQ(panel->Children().size(), 1u) << "unknown and wrongly cased tags are skipped";
    CQuorUIBase* ok = panel->FindChild(L"ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->GetKind(), static_cast<int>(KindButton));
    EXPECT_EQ(ok->GetDesignRect(), (UIRect{10, 0, 60, 20}));
    EXPECT_EQ(ok->GetHost(), fendrel_test::FakeHost());

    EXPECT_TRUE(wnd->FindChild(L"head")->Children().empty()) << "a header reads its own children";
    EXPECT_EQ(wnd->Children().back()->GetName(), L"cancel");

    wnd->SetRect({0, 0, 400, 200});
    EXPECT_EQ(ok->GetRect(), (UIRect{10, 0, 60, 20}));
    EXPECT_EQ(panel->GetRect(), (UIRect{0, 0, 300, 100}));
}

TEST_F(FactoryTest, EachWindowIsAnIndependentCopy) {
    WindowPtr a = manager.CreateWindowFromTemplate(L"main", nullptr);
    WindowPtr b = manager.CreateWindowFromTemplate(L"main", nullptr);
    ASSERT_TRUE(a && b);
    CQuorUIBase* okA = a->FindChild(L"panel")->FindChild(L"ok");
    CQuorUIBase* okB = b->FindChild(L"panel")->FindChild(L"ok");
    ASSERT_NE(okA, okB);
    okA->SetText(L"changed");
    a->FindChild(L"panel")->RemoveAllChildren();
    EXPECT_EQ(okB->GetRawText(), L"");
    EXPECT_EQ(b->FindChild(L"panel")->Children().size(), 1u);
    EXPECT_FALSE(manager.CreateWindowFromTemplate(L"no such window", nullptr));
}

TEST_F(FactoryTest, ControlsReadColoursThroughTheManager) {
    WindowPtr wnd = manager.CreateWindowFromTemplate(L"main", nullptr);
    CQuorUIBase* ok = wnd->FindChild(L"cancel");
    ok->SetBkColor(L"accent");
    EXPECT_EQ(ok->GetBkColor(), MakeColor(38, 133, 227));
}

TEST_F(FactoryTest, ResourcesAdapterAnswersFromTheManager) {
    CSkinResourcesAdapter resources(manager);
    ISkinResources& r = resources;
    EXPECT_EQ(r.ParseColor(L"accent"), MakeColor(38, 133, 227));
    EXPECT_EQ(r.ParseColor(L"RGB(1,2,3)"), MakeColor(1, 2, 3));
    EXPECT_EQ(r.ParseColor(L"no_such_colour"), 0xFFFFFFFFu);
    EXPECT_EQ(r.ResolveText(L"@@literal"), L"@literal");
    EXPECT_EQ(r.ResolveText(L"plain"), L"plain");
    EXPECT_EQ(r.FindImage(L"no_such_image"), nullptr);
    EXPECT_EQ(r.FindFont(L"no_such_font"), nullptr);
}

}  // namespace
