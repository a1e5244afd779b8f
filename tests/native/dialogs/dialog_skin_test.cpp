// Every control a dialog binds is in the packed skin, under the control the
// dialog looks in, with the id its commands expect.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/SettingForm.h"
#include "dialogs/SkinNames.h"
#include "dialogs/WifiForm.h"
#include "tests/native/ui_skin/ShippedControls.h"
#include "ui/controls/Controls.h"
#include "ui/controls/QuorComboBox.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

// The shipped skin with the program's controls.
using DialogSkin = ShippedSkinTest;

TEST_F(DialogSkin, EveryBoundNameIsInTheShippedSkin) {
    for (const fendrel::BoundNames& window : fendrel::DialogSkinNames()) {
        const std::wstring id = std::to_wstring(window.window);
        auto root = skin.CreateWindowFromTemplate(id, nullptr);
        ASSERT_NE(root, nullptr) << "window template " << window.window;
        QuorUI::CQuorUIBase* scope =
            window.scope != nullptr ? QuorUI::FindDescendant(root.get(), window.scope) : root.get();
        ASSERT_NE(scope, nullptr) << window.window;
        for (std::size_t i = 0; i < window.names.size(); ++i) {
            const QuorUI::CQuorUIBase* control = QuorUI::FindDescendant(scope, window.names[i]);
            EXPECT_NE(control, nullptr) << window.window << ": " << QuorUI::WideToUtf8(window.names[i]);
            if (control != nullptr && i < window.ids.size() && window.ids[i] >= 0) {
                EXPECT_EQ(control->GetId(), window.ids[i]) << QuorUI::WideToUtf8(window.names[i]);
            }
        }
    }
}

TEST_F(DialogSkin, TheAddressEditsSitInTheirGroupsAndTakeThreeDigits) {
    auto root = skin.CreateWindowFromTemplate(L"207", nullptr);
    ASSERT_NE(root, nullptr);
    for (int g = 0; g < 4; ++g) {
        QuorUI::CQuorUIBase* panel = QuorUI::FindDescendant(root.get(), fendrel::setting::kGroupPanels[g]);
        ASSERT_NE(panel, nullptr) << g;
        for (int p = 0; p < 4; ++p) {
            auto* edit = QuorUI::FindControl<QuorUI::CQuorEdit>(panel, fendrel::setting::kAddressEdits[g][p]);
            ASSERT_NE(edit, nullptr) << QuorUI::WideToUtf8(fendrel::setting::kAddressEdits[g][p]);
            EXPECT_EQ(edit->GetMaxLength(), 3);
            EXPECT_TRUE(edit->GetStyle() & QuorUI::EditNumber);
        }
    }
}

namespace {
bool HasIconAttribute(const QuorUI::CQuorUIBase* control) {
    for (std::size_t i = 0; control != nullptr && i < control->DrawAttributeCount(); ++i) {
        const QuorUI::DrawAttribute* a = control->DrawAttributeAt(i);
        if (a->kind == QuorUI::DrawKind::Image && a->name == L"wifi_icon") return true;
    }
    return false;
}
}  // namespace

// The WiFi page's icons: every strength and lock has its image, and both the
// network combo and its drop-down rows carry the attribute the icon goes into.
TEST_F(DialogSkin, TheWifiIconsAndTheirPlacesAreInTheShippedSkin) {
    for (bool secured : {false, true}) {
        for (int rssi : {-20, -40, -60, -90}) {
            const wchar_t* name = fendrel::WifiIconName(secured, rssi);
            EXPECT_NE(skin.FindImageEntry(name), nullptr) << QuorUI::WideToUtf8(name);
        }
    }
    auto settings = skin.CreateWindowFromTemplate(L"207", nullptr);
    ASSERT_NE(settings, nullptr);
    auto* combo = QuorUI::FindControl<QuorUI::CQuorComboBox>(settings.get(), fendrel::setting::kWifiSelect);
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(HasIconAttribute(combo));
    auto dropdown = skin.CreateWindowFromTemplate(std::to_wstring(combo->GetStyle()), nullptr);
    ASSERT_NE(dropdown, nullptr);
    auto* list = QuorUI::FindControl<QuorUI::CQuorListView>(dropdown.get(), L"drop.list");
    ASSERT_NE(list, nullptr);
    list->InsertItem(nullptr, L"", 0);
    const QuorUI::CQuorListView::Row* row = list->GetItem(0);
    ASSERT_NE(row, nullptr);
    bool found = false;
    for (QuorUI::CQuorUIBase* control : row->controls) {
        found = found || HasIconAttribute(control) || HasIconAttribute(QuorUI::FindDescendant(control, L"value"));
    }
    EXPECT_TRUE(found);
}
