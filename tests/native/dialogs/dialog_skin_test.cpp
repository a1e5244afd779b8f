// Every row of every window (dialogs/BoundControl.h) is in the packed skin,
// under the control the window looks in, with the id its commands expect;
// every dialog of res/resource.h has its rows.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/AddressEditors.h"
#include "dialogs/BatchForm.h"
#include "dialogs/ResetForm.h"
#include "dialogs/SettingForm.h"
#include "dialogs/SkinNames.h"
#include "dialogs/WifiForm.h"
#include "mainwnd/MainNames.h"
#include "res/resource.h"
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

namespace {

// The dialog ids res/resource.h defines ("#define IDD_NAME 207"), by name.
std::map<std::string, int> ResourceDialogIds() {
    std::ifstream header(FENDREL_RESOURCE_HEADER);
    std::map<std::string, int> ids;
    std::string define;
    std::string name;
    int id = 0;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        if (words >> define >> name >> id && define == "#define" && name.starts_with("IDD_")) ids[name] = id;
    }
    return ids;
}

// What is wrong with a window's rows against its skin template: a name the
// template lacks, an id other than the row's, a name or an id given twice.
std::vector<std::string> RowFaults(QuorUI::CSkinManager& skin, const fendrel::BoundWindow& window) {
    auto root = skin.CreateWindowFromTemplate(std::to_wstring(window.dialog), nullptr);
    if (root == nullptr) return {"no window template"};
    QuorUI::CQuorUIBase* scope =
        window.scope != nullptr ? QuorUI::FindDescendant(root.get(), window.scope) : root.get();
    if (scope == nullptr) return {"no " + QuorUI::WideToUtf8(window.scope)};
    std::vector<std::string> faults;
    std::set<std::wstring> names;
    std::set<int> ids;
    for (const fendrel::BoundControl& row : window.rows) {
        const std::string name = QuorUI::WideToUtf8(row.name);
        if (!names.insert(row.name).second) faults.push_back(name + " twice");
        if (row.id != 0 && !ids.insert(row.id).second) faults.push_back(std::to_string(row.id) + " twice");
        const QuorUI::CQuorUIBase* control = QuorUI::FindDescendant(scope, row.name);
        if (control == nullptr) {
            faults.push_back("no " + name);
        } else if (row.id != 0 && control->GetId() != row.id) {
            faults.push_back(name + " is " + std::to_string(control->GetId()));
        }
    }
    return faults;
}

// The dialogs' windows and the main window's two.
std::vector<fendrel::BoundWindow> EveryWindow() {
    std::vector<fendrel::BoundWindow> windows(fendrel::DialogSkinNames().begin(), fendrel::DialogSkinNames().end());
    windows.insert(windows.end(), std::begin(fendrel::mainwnd::kWindows), std::end(fendrel::mainwnd::kWindows));
    return windows;
}

}  // namespace

TEST_F(DialogSkin, EveryBoundNameIsInTheShippedSkin) {
    for (const fendrel::BoundWindow& window : EveryWindow()) {
        EXPECT_EQ(RowFaults(skin, window), std::vector<std::string>{}) << "window " << window.dialog;
    }
}

// A row that is missing, misspelt or carries another id is found.
TEST_F(DialogSkin, TheRowCheckFindsAWrongRow) {
    const fendrel::BoundControl rows[] = {
        fendrel::setting::kOk, {L"ok_btm"}, {fendrel::setting::kCancel.name, 51300}, fendrel::setting::kOk};
    const fendrel::BoundWindow window{IDD_SETTING, nullptr, rows};
    const std::vector<std::string> faults = {"no ok_btm", "cancel_btn is 51200", "ok_btn twice", "51100 twice"};
    EXPECT_EQ(RowFaults(skin, window), faults);
}

// Every dialog of the resource header has its rows, under its own IDD_* id.
TEST(DialogRows, EveryDialogOfTheResourcesHasItsRows) {
    const std::map<std::string, int> dialogs = ResourceDialogIds();
    ASSERT_GE(dialogs.size(), 10U) << FENDREL_RESOURCE_HEADER;
    std::map<int, std::size_t> rows;
    for (const fendrel::BoundWindow& window : EveryWindow()) {
        EXPECT_TRUE(rows.emplace(window.dialog, window.rows.size()).second) << window.dialog << " twice";
    }
    std::set<int> ids;
    for (const auto& [name, id] : dialogs) {
        ids.insert(id);
        EXPECT_TRUE(rows.contains(id) && rows.at(id) > 0) << name << " has no rows";
    }
    for (const auto& entry : rows) EXPECT_TRUE(ids.contains(entry.first)) << entry.first << " is no IDD_*";
}

TEST_F(DialogSkin, TheAddressEditsSitInTheirGroupsAndTakeThreeDigits) {
    auto root = skin.CreateWindowFromTemplate(L"207", nullptr);
    ASSERT_NE(root, nullptr);
    for (int g = 0; g < 4; ++g) {
        QuorUI::CQuorUIBase* panel = QuorUI::FindDescendant(root.get(), fendrel::setting::kGroupPanels[g]);
        ASSERT_NE(panel, nullptr) << g;
        for (int p = 0; p < 4; ++p) {
            // The search starts at panel g and not at the root, so an edit moved into another
            // group fails even though its name is still in the window.
            auto* edit = QuorUI::FindControl<QuorUI::CQuorEdit>(panel, fendrel::setting::kAddressEdits[g][p]);
            ASSERT_NE(edit, nullptr) << QuorUI::WideToUtf8(fendrel::setting::kAddressEdits[g][p]);
            EXPECT_EQ(edit->GetMaxLength(), 3);
            EXPECT_TRUE(edit->GetStyle() & QuorUI::EditNumber);
        }
    }
}

namespace {
// A null control gives false, as the loop tests it before asking for the count; callers can
// therefore pass a failed lookup straight in. An attribute of the same name but another kind does
// not count.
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
    auto* combo = QuorUI::FindControl<QuorUI::CQuorComboBox>(settings.get(), fendrel::setting::kWifiSelect.name);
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

// The reset dialog's picture goes into a named image of its picture control,
// and every appliance type's picture is in the skin.
TEST_F(DialogSkin, TheResetPictureHasItsPlaceAndItsImages) {
    auto root = skin.CreateWindowFromTemplate(L"208", nullptr);
    ASSERT_NE(root, nullptr);
    QuorUI::CQuorUIBase* picture = QuorUI::FindDescendant(root.get(), fendrel::resetdlg::kPicture.name);
    ASSERT_NE(picture, nullptr);
    for (DeviceType type : {Kvm, DdnsBox, PowerStick, VpnRouter}) {
        const wchar_t* image = fendrel::ResetPictureFor(type);
        EXPECT_NE(skin.FindImageEntry(image), nullptr) << QuorUI::WideToUtf8(image);
        EXPECT_TRUE(picture->SetImagePicture(fendrel::resetdlg::kPictureImage, image)) << QuorUI::WideToUtf8(image);
    }
}

// The batch dialog on its template: its editors bind and read back, every
// row cell the dialog fills is in the row templates, and every text it looks
// up for a plan's refusal or a row's state is in the language table.
TEST_F(DialogSkin, TheBatchDialogFindsItsEditorsCellsAndTexts) {
    auto root = skin.CreateWindowFromTemplate(L"218", nullptr);
    ASSERT_NE(root, nullptr);
    fendrel::CAddressEditors editors;
    ASSERT_TRUE(
        editors.Bind(root.get(), fendrel::batch::kWindow, fendrel::batch::kGroupPanels, fendrel::batch::kAddressEdits));
    editors.Fill(0, "10.0.0.50");
    EXPECT_EQ(editors.Text(0), "10.0.0.50");
    editors.Fill(1, "255.255..0");  // a part left empty: no address yet
    EXPECT_EQ(editors.Text(1), "");
    EXPECT_EQ(editors.Edit(3, 2)->GetMaxLength(), 3);

    auto* view = QuorUI::FindControl<QuorUI::CQuorListView>(root.get(), fendrel::batch::kView.name);
    ASSERT_NE(view, nullptr);
    view->InsertItem(nullptr, std::wstring(), 0);
    const QuorUI::CQuorListView::Row* row = view->GetItem(0);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->controls.size(), std::size(fendrel::batch::kCells));
    for (std::size_t c = 0; c < row->controls.size(); ++c) {
        QuorUI::CQuorUIBase* cell = QuorUI::FindDescendant(row->controls[c], fendrel::batch::kCells[c]);
        ASSERT_NE(cell, nullptr) << c;
        EXPECT_NE(cell->FindTextAttribute(fendrel::batch::kCellText), nullptr) << c;
    }

    const auto& zh = skin.GetLanguages().at(L"简体中文").items;
    std::vector<const char*> ids;
    for (int c = 0; c <= static_cast<int>(ops::BatchConflict::Host); ++c)
        ids.push_back(fendrel::ConflictTextId(static_cast<ops::BatchConflict>(c)));
    for (int s = 0; s <= static_cast<int>(ops::BatchState::NotAttempted); ++s) {
        for (int f = 0; f <= static_cast<int>(ops::BatchFailure::OtherSettings); ++f) {
            ops::BatchRow r;
            r.state = static_cast<ops::BatchState>(s);
            r.failure = static_cast<ops::BatchFailure>(f);
            ids.push_back(fendrel::StateTextId(r));
        }
    }
    for (int input = -1; input < 4; ++input) {
        ops::BatchPlan plan;
        plan.refusal = "refused";
        plan.refusedInput = input;
        ids.push_back(fendrel::InputRefusalTextId(plan));
    }
    for (const char* id : {"batch_title", "batch_fill_in", "batch_plan_ready", "batch_plan_dhcp", "batch_plan_refused",
                           "batch_checking", "batch_nothing_sent", "batch_check_failed", "batch_running",
                           "batch_cancelling", "batch_summary", "batch_summary_all", "menu_batch"})
        ids.push_back(id);
    for (const char* id : ids) EXPECT_TRUE(zh.contains(QuorUI::Utf8ToWide(id))) << id;
}
