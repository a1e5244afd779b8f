// Every control a dialog binds is in the packed skin, under the control the
// dialog looks in, with the id its commands expect.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/SettingForm.h"
#include "dialogs/SkinNames.h"
#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/controls/Controls.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

TEST(DialogSkin, EveryBoundNameIsInTheShippedSkin) {
    QuorUI::CControlFactory factory;
    QuorUI::RegisterStandardControls(factory);
    QuorUI::RegisterWindowClasses(factory);
    QuorUI::CSkinManager skin;
    skin.SetObjectFactory(&factory);
    ASSERT_TRUE(LoadShippedSkin(skin));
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

TEST(DialogSkin, TheAddressEditsSitInTheirGroupsAndTakeThreeDigits) {
    QuorUI::CControlFactory factory;
    QuorUI::RegisterStandardControls(factory);
    QuorUI::RegisterWindowClasses(factory);
    QuorUI::CSkinManager skin;
    skin.SetObjectFactory(&factory);
    ASSERT_TRUE(LoadShippedSkin(skin));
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
