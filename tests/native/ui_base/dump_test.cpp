// The control-tree dump that end-to-end tests read.
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIDump.h"

using namespace QuorUI;

// Builds small control trees by hand, dumps them with DumpWindowJson and parses the result with
// JsonCpp, so a badly escaped text fails before any value is compared. The bridge is declared
// before the root in each test, so it is still installed when the controls are destroyed. The
// first test nests a button in a hidden panel; the second moves the bridge's focus between two
// dumps of one tree.
TEST(UIDump, ControlsInScreenCoordinatesWithInheritedVisibility) {
    fendrel_test::RecordingBridge bridge;
    CQuorUIBase root;
    root.SetRect({0, 0, 200, 100});
    auto panel = std::make_unique<CQuorUIBase>();
    CQuorUIBase* p = panel.get();
    p->SetName(L"panel");
    root.AddChild(std::move(panel));
    p->SetRect({10, 10, 110, 60});
    auto button = std::make_unique<CQuorUIBase>();
    CQuorUIBase* b = button.get();
    b->SetName(L"lan_found");
    b->SetId(11300);
    b->SetText(L"发现 \"设备\"\n");
    p->AddChild(std::move(button));
    b->SetRect({20, 20, 60, 40});
    p->SetVisible(false);
    b->SetEnabled(false);

    const std::string json = DumpWindowJson(root, "0x10", L"Fendrel", L"106", {90, 80, 300, 200}, {100, 90});
    Json::Value doc;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &doc, &errors)) << errors << json;

    EXPECT_EQ(doc["id"].asString(), "106");
    // The root itself is not listed, and the panel comes before the button inside it, so the
    // button has index 1.
    ASSERT_EQ(doc["controls"].size(), 2u);
    const Json::Value& c = doc["controls"][1];
    EXPECT_EQ(c["name"].asString(), "lan_found");
    EXPECT_EQ(c["id"].asInt(), 11300);
    EXPECT_EQ(c["text"].asString(), "发现 \"设备\"\n");
    // Edges are left, top, right, bottom with the client origin (100, 90) added: 20 + 100 = 120
    // and 40 + 90 = 130. The panel's own offset of 10 is not added again.
    EXPECT_EQ(c["rect"][0].asInt(), 120);
    EXPECT_EQ(c["rect"][3].asInt(), 130);
    EXPECT_FALSE(c["visible"].asBool());  // its panel is hidden
    EXPECT_FALSE(c["enabled"].asBool());
    EXPECT_EQ(c["depth"].asInt(), 2);
}

// Where the keyboard is, and the access keys: the window names its focused
// control, the control is marked, and a keyed text reads without its marks.
TEST(UIDump, NamesTheFocusedControlAndAccessKeys) {
    fendrel_test::RecordingBridge bridge;
    CQuorUIBase root;
    // The bridge is asked for the focus by window handle, so this tree is given one.
    root.SetHost(fendrel_test::FakeHost());
    root.SetRect({0, 0, 200, 100});
    for (const wchar_t* name : {L"ok_btn", L"cancel_btn"}) {
        auto button = std::make_unique<CQuorUIBase>();
        button->SetName(name);
        root.AddChild(std::move(button));
    }
    root.Children()[0]->SetText(L"确定(&O)");
    root.Children()[1]->SetText(L"&Cancel");
    bridge.focus = root.Children()[1].get();

    Json::Value doc;
    const std::string json = DumpWindowJson(root, "0x10", L"t", L"208", {0, 0, 200, 100}, {0, 0});
    Json::CharReaderBuilder builder;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    ASSERT_TRUE(reader->parse(json.data(), json.data() + json.size(), &doc, &errors)) << errors << json;
    EXPECT_EQ(doc["focus"].asString(), "cancel_btn");
    // An unfocused control has no such member at all, rather than one set to false.
    EXPECT_FALSE(doc["controls"][0].isMember("focused"));
    EXPECT_TRUE(doc["controls"][1]["focused"].asBool());
    // The whole "(&O)" goes, not just the ampersand, while "&Cancel" below keeps its letter and
    // loses only the mark.
    EXPECT_EQ(doc["controls"][0]["text"].asString(), "确定");
    EXPECT_EQ(doc["controls"][0]["accesskey"].asString(), "O");
    EXPECT_EQ(doc["controls"][1]["text"].asString(), "Cancel");

    bridge.focus = &root;
    const std::string none = DumpWindowJson(root, "0x10", L"t", L"208", {0, 0, 200, 100}, {0, 0});
    // Searches the raw text, so it also depends on the single space written after the colon.
    EXPECT_NE(none.find("\"focus\": \"\""), std::string::npos) << "the root itself is no focused control";
}
