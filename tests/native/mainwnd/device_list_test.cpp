// The device list of the shipped main window (template 106) kept by
// CDeviceList: discoveries update the rows in place, header clicks sort,
// the filter hides rows, and the selection, the current row, the scroll
// position, the order and the filter survive a refresh.
#include "mainwnd/DeviceList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device/DevicePresentation.h"
#include "mainwnd/MainDlgRows.h"
#include "runtime/Texts.h"
#include "tests/native/ui_skin/ShippedControls.h"
#include "ui/controls/Controls.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorHeadCtrl.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/TextMeasure.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace {

using namespace fendrel;
using QuorUI::CQuorListView;
using QuorUI::CQuorUIBase;

// Runs a CDeviceList on the list control of the skin's window template 106 and reads the outcome
// back from cells, draw attributes and the list's own accessors. Discoveries are vectors of
// made-up records handed to Apply with a time and a flag for a LAN seen afresh. Rows, misses,
// order and filter carry over from one Apply to the next, so the steps of a test depend on those
// before them. The number n fixes both the SN and the last MAC byte, so the same n with another
// address is the same appliance moved.
DeviceRecord Reply(int n, const char* ip, std::uint8_t state = 1) {
    DeviceRecord r;
    const std::string sn = "30190000" + std::to_string(5000 + n);
    std::memcpy(r.data() + 7, sn.data(), sn.size());
    std::memcpy(r.data() + 24, "ds1", 3);
    std::memcpy(r.data() + 28, "V3.2.1", 6);
    std::memcpy(r.data() + 75, ip, std::strlen(ip));
    const std::uint8_t mac[6] = {0x02, 0x7a, 0x31, 0x00, 0x50, static_cast<std::uint8_t>(n)};
    std::memcpy(r.data() + 48, mac, 6);
    r[27] = state;
    return r;
}

// Appliance n at 10.0.0.n, for each n.
std::vector<DeviceRecord> Lan(std::initializer_list<int> ns) {
    std::vector<DeviceRecord> found;
    for (int n : ns) found.push_back(Reply(n, ("10.0.0." + std::to_string(n)).c_str()));
    return found;
}

class MainList : public ShippedSkinTest {
protected:
    // The order matters: the list is looked up inside the window, and the CDeviceList is then
    // built on a reference to that list. The two texts are set here so that tests can compare rows
    // that do not answer with known words.
    void SetUp() override {
        ShippedSkinTest::SetUp();
        root = skin.CreateWindowFromTemplate(L"106", nullptr);
        ASSERT_NE(root, nullptr);
        root->SetRect({0, 0, 798, 487});
        list = QuorUI::FindControl<CQuorListView>(root.get(), L"data_view");
        ASSERT_NE(list, nullptr);
        rows = std::make_unique<CDeviceList>(*list);
        rows->SetMissingTexts(L"未应答", L"最后应答：");
    }
    // The CDeviceList refers to a control owned by the window, so it is dropped while the window
    // still exists.
    void TearDown() override { rows.reset(); }

    // A cell's text in every row, top to bottom (hidden rows too, in brackets).
    std::vector<std::wstring> Column(const wchar_t* cell) const {
        std::vector<std::wstring> out;
        for (int i = 0; i < list->GetRowCount(); ++i) {
            const std::wstring text = FindInRow(list->GetItem(i)->controls, cell)->GetText();
            out.push_back(list->GetItem(i)->hidden ? L"[" + text + L"]" : text);
        }
        return out;
    }
    int RowOf(const wchar_t* ip) const {
        for (int i = 0; i < list->GetRowCount(); ++i) {
            if (FindInRow(list->GetItem(i)->controls, L"lv_ip")->GetText() == ip) return i;
        }
        return -1;
    }
    CQuorUIBase* Cell(const wchar_t* ip, const wchar_t* cell) const {
        return FindInRow(list->GetItem(RowOf(ip))->controls, cell);
    }
    void ClickTitle(const wchar_t* column) {
        QuorUI::CQuorHeadCtrl* head = list->GetHeader();
        CQuorUIBase* title = head->GetColumn(head->FindColumn(column))->container;
        const QuorUI::UIRect r = title->GetRect();
        title->OnLButtonUp(0, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    std::wstring SortPicture(const wchar_t* column) const {
        QuorUI::CQuorHeadCtrl* head = list->GetHeader();
        const CQuorUIBase* title =
            QuorUI::FindDescendant(head->GetColumn(head->FindColumn(column))->container, L"title");
        for (std::size_t i = 0; title != nullptr && i < title->DrawAttributeCount(); ++i) {
            const QuorUI::DrawAttribute* a = title->DrawAttributeAt(i);
            if (a->kind == QuorUI::DrawKind::Image && a->name == L"sort")
                return static_cast<const QuorUI::ImageAttribute*>(a)->picfile;
        }
        return L"(none)";
    }
    std::wstring Colour(const CQuorUIBase* cell) const {
        for (std::size_t i = 0; i < cell->DrawAttributeCount(); ++i) {
            const QuorUI::DrawAttribute* a = cell->DrawAttributeAt(i);
            if (a->kind == QuorUI::DrawKind::Text) return static_cast<const QuorUI::TextAttribute*>(a)->textColor;
        }
        return {};
    }

    QuorUI::WindowPtr root{nullptr, nullptr};
    CQuorListView* list = nullptr;
    std::unique_ptr<CDeviceList> rows;
};

// The window sized larger (by its edges, or maximised): the list takes the
// room, its version column the width, the operations stay at the right edge
// with the tool row's right-hand controls; smaller again, all goes back.
TEST_F(MainList, SizedWindowListTakesTheRoom) {
    rows->Apply(Lan({1, 2}), 100, true);
    const auto rightOf = [&](const wchar_t* name) {
        return root->GetRect().right - QuorUI::FindDescendant(root.get(), name)->GetRect().right;
    };
    const int nicMargin = rightOf(L"nic_first");
    const int editMargin = rightOf(L"search_edit");
    for (const QuorUI::UIRect client : {QuorUI::UIRect{0, 0, 1400, 900}, QuorUI::UIRect{0, 0, 798, 487}}) {
        root->SetRect(client);
        EXPECT_EQ(list->GetRect(), (QuorUI::UIRect{0, 52, client.right, client.bottom}));
        const auto& cells = list->GetItem(1)->controls;
        ASSERT_EQ(cells.size(), 8u);
        EXPECT_EQ(cells.back()->GetRect().right, client.right) << "the operations at the right edge";
        EXPECT_EQ(cells[6]->GetRect().Width(), client.right - 696) << "the version column takes the room";
        EXPECT_EQ(FindInRow(cells, L"lv_version")->GetRect().right, cells[6]->GetRect().right);
        EXPECT_EQ(rightOf(L"nic_first"), nicMargin);
        EXPECT_EQ(rightOf(L"search_edit"), editMargin);
        const CQuorUIBase* status = QuorUI::FindDescendant(root.get(), L"status_text");
        EXPECT_EQ(status->GetRect().right + 4, QuorUI::FindDescendant(root.get(), L"search_edit")->GetRect().left);
    }
}

TEST_F(MainList, TheShippedWindowHasWhatTheMainWindowUses) {
    const struct {
        const wchar_t* name;
        int id;
    } controls[] = {{L"lan_found", 11300},   {L"device_count", -1},    {L"found_gif_panel", 11400},
                    {L"search_edit", -1},    {L"auto_refresh", 11500}, {L"export_btn", 11510},
                    {L"nic_first", 12000},   {L"nic", 13000},          {L"main_message", -1},
                    {L"ufound_message", -1}, {L"status_text", -1}};
    for (const auto& c : controls) {
        const CQuorUIBase* control = QuorUI::FindDescendant(root.get(), c.name);
        ASSERT_NE(control, nullptr) << QuorUI::WideToUtf8(c.name);
        if (c.id >= 0) {
            EXPECT_EQ(control->GetId(), c.id) << QuorUI::WideToUtf8(c.name);
        }
    }
    EXPECT_NE(QuorUI::FindControl<QuorUI::CQuorEdit>(root.get(), L"search_edit"), nullptr);
    auto* box = QuorUI::FindControl<QuorUI::CQuorButton>(root.get(), L"auto_refresh");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetButtonType(), QuorUI::ButtonType::Check);
    EXPECT_TRUE(list->IsMultiple());
    ASSERT_NE(list->GetCurrentStyle(), nullptr);
    EXPECT_EQ(list->GetCurrentStyle()->GetName(), L"row_current");
    // A row has every cell, the "new" mark and the version.
    rows->Apply(Lan({1}), 100, true);
    for (const wchar_t* cell : {L"lv_device", L"lv_sn_last_four", L"lv_status", L"lv_new", L"lv_ip", L"lv_mac_path",
                                L"lv_version", L"lv_operate_setting", L"lv_operate_diagnose"}) {
        EXPECT_NE(FindInRow(list->GetItem(0)->controls, cell), nullptr) << QuorUI::WideToUtf8(cell);
    }
    // The sortable columns are the ones with a key; every title carries the
    // order's picture, and the pictures are in the skin.
    QuorUI::CQuorHeadCtrl* head = list->GetHeader();
    for (int i = 0; i < head->GetColumnCount(); ++i) {
        const auto* column = head->GetColumn(i);
        EXPECT_EQ(column->sortable, SortKeyOfColumn(column->name) != SortKey::None) << QuorUI::WideToUtf8(column->name);
        if (column->sortable) {
            EXPECT_EQ(SortPicture(column->name.c_str()), L"") << QuorUI::WideToUtf8(column->name);
        }
    }
    for (const wchar_t* picture : {L"sort_asc", L"sort_desc"}) {
        const QuorUI::SkinImageEntry* image = skin.FindImageEntry(picture);
        EXPECT_TRUE(image != nullptr && image->inPackage) << QuorUI::WideToUtf8(picture);
    }
    for (const wchar_t* text : {L"list_count", L"list_count_filtered", L"list_missing", L"list_last_seen",
                                L"auto_refresh_tip", L"export_failed", L"export_title", L"export_filter",
                                L"menu_copy_ip", L"menu_copy_mac", L"menu_copy_rows", L"menu_export"}) {
        EXPECT_FALSE(skin.GetLanguageText(text).empty()) << QuorUI::WideToUtf8(text);
    }
}

TEST_F(MainList, HeaderClicksSortAndTheOrderOutlivesDiscoveries) {
    rows->Apply(Lan({10, 9, 2, 100}), 100, true);
    EXPECT_EQ(Column(L"lv_ip"), (std::vector<std::wstring>{L"10.0.0.10", L"10.0.0.9", L"10.0.0.2", L"10.0.0.100"}));
    ClickTitle(L"col_ip");
    EXPECT_EQ(Column(L"lv_ip"), (std::vector<std::wstring>{L"10.0.0.2", L"10.0.0.9", L"10.0.0.10", L"10.0.0.100"}));
    EXPECT_EQ(SortPicture(L"col_ip"), L"sort_asc");
    ClickTitle(L"col_ip");
    EXPECT_EQ(Column(L"lv_ip"), (std::vector<std::wstring>{L"10.0.0.100", L"10.0.0.10", L"10.0.0.9", L"10.0.0.2"}));
    EXPECT_EQ(SortPicture(L"col_ip"), L"sort_desc");
    // A new appliance and a new address take their places in that order.
    std::vector<DeviceRecord> found = Lan({10, 9, 2, 100, 50});
    found[1] = Reply(9, "10.0.0.200");
    rows->Apply(found, 200, false);
    EXPECT_EQ(Column(L"lv_ip"),
              (std::vector<std::wstring>{L"10.0.0.200", L"10.0.0.100", L"10.0.0.50", L"10.0.0.10", L"10.0.0.2"}));
    // Another column: its order, and the first column's picture goes.
    ClickTitle(L"col_mac");
    EXPECT_EQ(Column(L"lv_mac_path").front(), L"02-7a-31-00-50-02");
    EXPECT_EQ(SortPicture(L"col_mac"), L"sort_asc");
    EXPECT_EQ(SortPicture(L"col_ip"), L"");
    ClickTitle(L"col_version");  // not sortable: nothing changes
    EXPECT_EQ(rows->GetSortKey(), SortKey::Mac);
}

TEST_F(MainList, ARefreshKeepsTheSelectionTheCurrentRowTheScrollAndTheFilter) {
    std::vector<DeviceRecord> first;
    for (int n = 1; n <= 30; ++n) first.push_back(Reply(n, ("10.0.0." + std::to_string(n)).c_str()));
    rows->Apply(first, 100, true);
    ASSERT_TRUE(list->GetVScrollbar()->IsVisible());
    list->OnScroll(QuorUI::ScrollThumbTrack, 200, list->GetVScrollbar());
    // 8 is selected before 7 on purpose: the current row is the last one selected, while
    // Selected() follows list order and so has 7 first.
    list->SelectItem(RowOf(L"10.0.0.8"), true);
    list->SelectItem(RowOf(L"10.0.0.7"), true);  // current
    // Kept only to compare pointers after the refresh; an equal one shows that the row was updated
    // in place and not rebuilt.
    CQuorUIBase* kept = Cell(L"10.0.0.7", L"lv_device");

    // 3 does not answer, 12 changes its address, 31 is new.
    std::vector<DeviceRecord> second = first;
    // Index 2 is appliance 3. With it gone, the later ones move down by one, so appliance 12 is at
    // index 10 in the next line.
    second.erase(second.begin() + 2);
    second[10] = Reply(12, "10.0.0.112");
    second.push_back(Reply(31, "10.0.0.31"));
    rows->Apply(second, 200, false);
    EXPECT_EQ(list->GetScrollOffset(), 200);
    EXPECT_EQ(Cell(L"10.0.0.7", L"lv_device"), kept) << "the same row, not a new one";
    ASSERT_EQ(rows->Selected().size(), 2u);
    EXPECT_EQ(ipText(rows->Selected()[0]->record), "10.0.0.7");
    EXPECT_EQ(ipText(rows->Current()->record), "10.0.0.7");
    EXPECT_EQ(RowOf(L"10.0.0.12"), -1);
    // Row 11 and not 10, because the row of appliance 3 keeps its place while it is not answering.
    EXPECT_EQ(RowOf(L"10.0.0.112"), 11);
    // The one that did not answer: grey, says so, and when it was last seen.
    CQuorUIBase* state = Cell(L"10.0.0.3", L"lv_status");
    EXPECT_EQ(state->GetText(), L"未应答");
    EXPECT_EQ(Colour(Cell(L"10.0.0.3", L"lv_ip")), L"disabled");
    EXPECT_EQ(Colour(state), L"disabled");
    // rfind with position 0 tests for a prefix, so the time that follows is left unchecked.
    EXPECT_EQ(Cell(L"10.0.0.3", L"lv_mac_path")->GetRawToolTip().rfind(L"最后应答：", 0), 0u);
    EXPECT_TRUE(Cell(L"10.0.0.31", L"lv_new")->IsVisible());
    EXPECT_FALSE(Cell(L"10.0.0.30", L"lv_new")->IsVisible());
    EXPECT_EQ(RowOf(L"10.0.0.31"), 30);  // new ones at the end of the unsorted list
    // The 30 of the first discovery, the silent one included, plus the new one.
    EXPECT_EQ(rows->Total(), 31);

    // A filter, then a refresh: the filter holds for changed and new rows too.
    rows->SetFilter(L"00-50-0");  // MACs ...:50:01 to ...:50:0f
    // The last MAC byte is matched in hexadecimal: 1 to 15 give 01 to 0f, while 16 gives 10 and is
    // left out. The silent appliance 3 still counts.
    EXPECT_EQ(rows->Shown(), 15);
    std::vector<DeviceRecord> third = second;
    third.push_back(Reply(32, "10.0.0.32"));
    third.push_back(Reply(14, "10.0.0.14"));  // the same MAC twice: the second is a box of its own
    rows->Apply(third, 300, false);
    // One more than before: the second box with MAC ending 0e matches the filter, while appliance
    // 32 ends in 20 and is added hidden.
    EXPECT_EQ(rows->Shown(), 16);
    EXPECT_TRUE(list->GetItem(RowOf(L"10.0.0.32"))->hidden);
    EXPECT_FALSE(Cell(L"10.0.0.31", L"lv_new")->IsVisible()) << "new only until the next refresh";
    EXPECT_EQ(Colour(Cell(L"10.0.0.30", L"lv_ip")), L"text");

    // Answering again: as any other row.
    rows->Apply(first, 400, false);
    // Appliance 3 had missed two refreshes in a row. One answer brings back its status text and
    // colours and clears the tooltip.
    EXPECT_EQ(Cell(L"10.0.0.3", L"lv_status")->GetText(), L"在线");
    EXPECT_EQ(Colour(Cell(L"10.0.0.3", L"lv_ip")), L"text");
    EXPECT_EQ(Colour(Cell(L"10.0.0.3", L"lv_status")), L"RGB(51,51,51)");
    EXPECT_EQ(Cell(L"10.0.0.3", L"lv_mac_path")->GetRawToolTip(), L"");
}

TEST_F(MainList, AnApplianceGoneThreeRefreshesLeavesAndAnotherLanStartsAfresh) {
    rows->Apply(Lan({1, 2, 3}), 100, true);
    list->SelectItem(RowOf(L"10.0.0.3"), true);
    // Two misses leave the row listed; the third, after the loop, removes it.
    for (int refresh = 1; refresh <= 2; ++refresh) {
        rows->Apply(Lan({1, 3}), 100 + refresh, false);
        EXPECT_EQ(rows->Total(), 3) << refresh;
    }
    rows->Apply(Lan({1, 3}), 103, false);
    EXPECT_EQ(Column(L"lv_ip"), (std::vector<std::wstring>{L"10.0.0.1", L"10.0.0.3"}));
    EXPECT_EQ(ipText(rows->Current()->record), "10.0.0.3");
    // Through another adapter: what did not answer there goes at once, nothing is new.
    rows->Apply(Lan({3, 4}), 200, true);
    // Appliance 1 had answered every time until now and still goes on its first miss, since the
    // flag for a fresh LAN allows none.
    EXPECT_EQ(Column(L"lv_ip"), (std::vector<std::wstring>{L"10.0.0.3", L"10.0.0.4"}));
    EXPECT_FALSE(Cell(L"10.0.0.4", L"lv_new")->IsVisible());
    EXPECT_EQ(ipText(rows->Current()->record), "10.0.0.3");
    // The shown rows and the selected ones, in list order.
    rows->SortBy(SortKey::Ip);
    // Sorting by the same key again reverses the order, as a second click on the title does.
    rows->SortBy(SortKey::Ip);  // descending
    list->SelectAll();
    ASSERT_EQ(rows->Selected().size(), 2u);
    EXPECT_EQ(ipText(rows->Selected()[0]->record), "10.0.0.4");
    EXPECT_EQ(ipText(rows->ShownRows()[1]->record), "10.0.0.3");
}

}  // namespace

// Every text the main window shows fits its control, in both languages and
// with the longest counts (250 appliances), measured in the skin's font by
// the toolkit's text measurement (the win build; the native build has none).
TEST_F(MainList, EveryTextFitsItsControlInBothLanguages) {
    if (QuorUI::MeasureTextWidth(skin, L"songti.12", L"0") == 0) GTEST_SKIP() << "no text measurement here";
    rows->Apply(Lan({1}), 100, true);
    using Args = std::vector<texts::Arg>;
    struct Case {
        const wchar_t* control;  // in the window, or a cell of the first row
        const char* key;
        Args args;
        int inset = 0;  // where the text starts inside the control
    } cases[] = {
        {L"lan_found", "lan_found", {}},
        {L"batch_btn", "batch_button", {}},
        {L"device_count", "list_count", {{"n", "250"}}},
        {L"device_count", "list_count_one", {}},
        {L"device_count", "list_count_filtered", {{"m", "250"}, {"n", "250"}}},
        {L"found_gif_panel", "search_info", {}, 30},
        {L"mask", "search_hint", {}},
        {L"auto_refresh", "auto_refresh", {}, 20},
        {L"export_btn", "export_list", {}},
        {L"ufound_message", "ufound_message", {}},
        {L"refresh_failure_text",
         "refresh_failed",
         {{"since", "23:59:59"}, {"reason", "所选网卡 255.255.255.255 已不可用"}}},
        {L"refresh_failure_nic", "adapter_choose", {}},
        {L"lv_status", "list_missing", {}},
        {L"lv_status", "state_online", {}},
        {L"lv_status", "state_offline", {}},
        {L"lv_status", "state_password_set", {}},
        {L"lv_status", "state_no_password", {}},
        {L"lv_new", "list_new", {}},
        // The column titles.
        {L"col_device", "lv_device", {}},
        {L"col_sn", "sn_last_four", {}},
        {L"col_status", "list_stauts", {}},
        {L"col_ip", "list_ip", {}},
        {L"col_mac", "list_mac_path", {}},
        {L"col_adapter", "list_adapter", {}},
        {L"col_version", "list_version", {}},
        {L"col_operate", "list_operate", {}},
    };
    QuorUI::CQuorHeadCtrl* head = list->GetHeader();
    for (const auto& [name, language] : skin.GetLanguages()) {
        for (const Case& c : cases) {
            const auto item = language.items.find(QuorUI::Utf8ToWide(c.key));
            ASSERT_NE(item, language.items.end()) << c.key;
            std::string pattern = QuorUI::WideToUtf8(item->second);
            // The reason of the failure line in the table's own language.
            Args args = c.args;
            std::string reason;
            if (std::string_view(c.key) == "refresh_failed") {
                const auto gone = language.items.find(L"adapter_gone");
                ASSERT_NE(gone, language.items.end());
                reason = texts::fill(QuorUI::WideToUtf8(gone->second), {{"address", "255.255.255.255"}});
                args[1].second = reason;
            }
            // Drawn as the window draws it: an access key's "&" is not a letter.
            const std::wstring raw = QuorUI::Utf8ToWide(texts::fill(pattern, args));
            std::wstring text;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == L'&' && i + 1 < raw.size() && raw[i + 1] == L'&')
                    ++i;  // "&&": one "&"
                else if (raw[i] == L'&')
                    continue;  // the mark
                text += raw[i];
            }
            CQuorUIBase* control = nullptr;
            if (std::wstring_view(c.control).substr(0, 4) == L"col_") {
                control = QuorUI::FindDescendant(head->GetColumn(head->FindColumn(c.control))->container, L"title");
            } else {
                control = QuorUI::FindDescendant(root.get(), c.control);
                if (control == nullptr) control = FindInRow(list->GetItem(0)->controls, c.control);
            }
            ASSERT_NE(control, nullptr) << QuorUI::WideToUtf8(c.control);
            const int room = control->GetRect().Width() - c.inset;
            EXPECT_LE(QuorUI::MeasureTextWidth(skin, L"songti.12", text), room)
                << QuorUI::WideToUtf8(name) << ": " << c.key << " \"" << QuorUI::WideToUtf8(text) << "\" in "
                << QuorUI::WideToUtf8(c.control);
        }
    }
}
