// Parse, save and clone run the same attribute table, so they must agree for
// every attribute of every control class: a control of the shipped skin, its
// clone and a fresh control read from what it saved all save the same.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "tests/native/ui_skin/ShippedControls.h"
#include "ui/core/AttributeTable.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace {

using namespace QuorUI;
using Saved = std::map<std::string, std::string>;

Saved Save(const CQuorUIBase& control, tinyxml2::XMLDocument& doc, tinyxml2::XMLElement*& element) {
    element = doc.NewElement("saved");
    CXMLAttribute writer(element);
    control.SaveAttributes(writer);
    Saved out;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) out[a->Name()] = a->Value();
    return out;
}

// The class's own tag for the factory, or the window layer's classes.
std::unique_ptr<CQuorUIBase> MakeLike(const CControlFactory& factory, const CQuorUIBase& control) {
    const std::wstring tag = control.GetElement().GetTagName();
    if (factory.HasTag(tag)) return factory.Make(tag);
    if (dynamic_cast<const CQuorWnd*>(&control)) return std::make_unique<CQuorWnd>();
    if (dynamic_cast<const CQuorFrame*>(&control)) return std::make_unique<CQuorFrame>();
    if (dynamic_cast<const CQuorScrollbar*>(&control)) return std::make_unique<CQuorScrollbar>();
    if (typeid(control) == typeid(CQuorUIBase)) return std::make_unique<CQuorUIBase>();
    return nullptr;
}

class AttributeRoundTrip : public ShippedSkinTest {
protected:
    // Checks one control and its subtree.
    void Check(const CQuorUIBase& control, const std::string& where) {
        const std::wstring tag = control.GetElement().GetTagName();
        const std::string at = where + "/" + WideToUtf8(control.GetName()) + "<" + WideToUtf8(tag) + ">";
        tinyxml2::XMLDocument doc;
        tinyxml2::XMLElement* savedElement = nullptr;
        tinyxml2::XMLElement* unused = nullptr;
        const Saved saved = Save(control, doc, savedElement);
        EXPECT_EQ(Save(*control.Clone(), doc, unused), saved) << "clone of " << at;
        // Parts of list views and headers have no tag to make them by; the
        // clone still checks them.
        if (auto fresh = MakeLike(factory, control)) {
            fresh->SetManager(&skin);
            fresh->ParseAttributes(CXMLAttribute(savedElement));
            EXPECT_EQ(Save(*fresh, doc, unused), saved) << "read back " << at;
            tagsSeen.insert(tag);
        }
        for (const auto& child : control.Children()) Check(*child, at);
    }
    std::set<std::wstring> tagsSeen;
};

// The classes the shipped skin has no element of, read from one here.
constexpr const char* kOutsideTheSkin[] = {
    R"(<quoranchor name="a" left="4" top="5" width="30" height="12" align="RIGHT|BOTTOM" tab="3"/>)",
    R"(<quorcanvas name="c" left="1" width="50" height="40" outdraw="true" visible="false"/>)",
    R"(<quorwinctrl name="w" left="2" top="2" width="80" height="20" enable="false" tooltip="hint"/>)",
};

TEST_F(AttributeRoundTrip, ParseSaveAndCloneAgreeForEveryControlClass) {
    for (const SkinWindowEntry& entry : skin.WindowTemplates()) {
        auto root = skin.CreateWindowFromTemplate(entry.id, nullptr);
        ASSERT_NE(root, nullptr) << WideToUtf8(entry.id);
        Check(*root, WideToUtf8(entry.id));
    }
    for (const char* xml : kOutsideTheSkin) {
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.Parse(xml), tinyxml2::XML_SUCCESS) << xml;
        CXMLAttribute element(doc.RootElement());
        auto control = factory.Make(element.GetTagName());
        ASSERT_NE(control, nullptr) << xml;
        control->SetManager(&skin);
        control->ParseAttributes(element);
        Check(*control, "fixture");
    }
    for (const wchar_t* tag :
         {L"quorbutton", L"quorstatic", L"quorpanel", L"quoranchor", L"quorgroupbox", L"quorcanvas", L"quorwinctrl",
          L"quortoolbar", L"quorlistview", L"quorheadctrl", L"quoredit", L"quorgif", L"quorselect", L"quorprogress",
          L"quorslider", L"quorlistctrl", L"quortreectrl", L"quortreectrlex"}) {
        EXPECT_TRUE(tagsSeen.count(tag)) << "no " << WideToUtf8(tag) << " was checked";
    }
}

// A value written back reads as the same value, for each shared parser.
TEST(AttributeValues, WrittenValuesReadBackTheSame) {
    tinyxml2::XMLDocument doc;
    CXMLAttribute w(doc.NewElement("e"));
    IntValue::Write(w, L"i", -42);
    BoolValue::Write(w, L"b", true);
    RgbValue::Write(w, L"c", MakeColor(38, 133, 227));
    AlignValue::Write(w, L"a", AlignRight | AlignBottom);
    TextValue::Write(w, L"t", L"缺省");
    EXPECT_EQ(IntValue::Read(L"i", w.GetString(L"i")), -42);
    EXPECT_TRUE(BoolValue::Read(L"b", w.GetString(L"b")));
    EXPECT_EQ(w.GetString(L"c"), L"RGB(38,133,227)");
    EXPECT_EQ(RgbValue::Read(L"c", w.GetString(L"c")), MakeColor(38, 133, 227));
    EXPECT_EQ(AlignValue::Read(L"a", w.GetString(L"a")), AlignRight | AlignBottom);
    EXPECT_EQ(TextValue::Read(L"t", w.GetString(L"t")), L"缺省");
}

}  // namespace
