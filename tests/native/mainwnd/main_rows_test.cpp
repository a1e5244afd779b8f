#include "mainwnd/MainDlgRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ui/core/DrawAttribute.h"
#include "ui/core/UIBase.h"

namespace {

using fendrel::FillDeviceRow;
using fendrel::FindInRow;
using QuorUI::CQuorUIBase;

// Each text is copied without its terminator, so a field ends where the record's initial contents
// take over; an empty family copies nothing and leaves those bytes as DeviceRecord made them. A
// family may have three bytes at most, since it starts at 24 and the state byte sits at 27.
DeviceRecord Reply(const char* family, const char* sn, std::uint8_t state, const char* ip = "10.77.1.5") {
    DeviceRecord r;
    std::memcpy(r.data() + 24, family, std::strlen(family));
    std::memcpy(r.data() + 7, sn, std::strlen(sn));
    std::memcpy(r.data() + 75, ip, std::strlen(ip));
    const std::uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
    std::memcpy(r.data() + 48, mac, 6);
    r[27] = state;
    return r;
}

// A row shaped like the shipped skin's: one column control per cell with
// the named control inside, the operation buttons in the last column.
struct SkinRow {
    // The columns own the whole tree, while controls holds raw pointers to the same columns in the
    // same order, as the fill functions take them. The pointers stay good when the vector grows,
    // because only the unique_ptrs move, not the controls.
    std::vector<std::unique_ptr<CQuorUIBase>> columns;
    std::vector<CQuorUIBase*> controls;

    SkinRow() {
        for (const wchar_t* name : {L"lv_device", L"lv_sn_last_four", L"lv_status", L"lv_ip", L"lv_mac_path"}) {
            auto column = std::make_unique<CQuorUIBase>();
            auto cell = std::make_unique<CQuorUIBase>();
            cell->SetName(name);
            if (std::wstring_view(name) == L"lv_status") {
                QuorUI::TextAttribute text;
                text.name = L"lab_status";
                cell->AddDrawAttribute(text);
            }
            column->AddChild(std::move(cell));
            columns.push_back(std::move(column));
        }
        auto operate = std::make_unique<CQuorUIBase>();
        for (const wchar_t* name :
             {L"lv_operate_diagnose", L"lv_operate_setting", L"lv_operate_pwd", L"lv_operate_nettest"}) {
            auto button = std::make_unique<CQuorUIBase>();
            button->SetName(name);
            button->SetVisible(false);
            operate->AddChild(std::move(button));
        }
        columns.push_back(std::move(operate));
        for (auto& c : columns) controls.push_back(c.get());
    }
    std::wstring Text(const wchar_t* name) const { return FindInRow(controls, name)->GetText(); }
    bool Shown(const wchar_t* name) const { return FindInRow(controls, name)->IsVisible(); }
    std::wstring StateColour() const {
        return FindInRow(controls, L"lv_status")->FindTextAttribute(L"lab_status")->textColor;
    }
};

TEST(MainDlgRows, CellsAndButtonsByType) {
    const struct {
        const char* family;
        std::uint8_t state;
        const wchar_t* type;
        const wchar_t* stateText;
        const wchar_t* colour;
        bool diagnose, kvmButtons;
    } cases[] = {
        {"", 1, L"Nodrel", L"在线", L"RGB(51,51,51)", true, false},
        {"qxb", 0, L"Corvel盒子", L"离线", L"RGB(192,12,0)", true, false},
        {"kvm", 1, L"QuorKVM", L"已有密码", L"RGB(51,51,51)", false, true},
        {"ka2", 0, L"KVM HDMI", L"没有密码", L"RGB(192,12,0)", false, true},
        {"p\xF2_", 1, L"Wakeq", L"在线", L"RGB(51,51,51)", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        SkinRow row;
        FillDeviceRow(Reply(c.family, "ABCD12345678", c.state), row.controls);
        EXPECT_EQ(row.Text(L"lv_device"), c.type);
        EXPECT_EQ(row.Text(L"lv_status"), c.stateText);
        EXPECT_EQ(row.StateColour(), c.colour);
        EXPECT_EQ(row.Text(L"lv_sn_last_four"), L"********5678");
        EXPECT_EQ(row.Text(L"lv_ip"), L"10.77.1.5");
        EXPECT_EQ(row.Text(L"lv_mac_path"), L"00-1a-2b-3c-4d-5e");
        EXPECT_EQ(row.Shown(L"lv_operate_diagnose"), c.diagnose);
        EXPECT_EQ(row.Shown(L"lv_operate_pwd"), c.kvmButtons);
        EXPECT_EQ(row.Shown(L"lv_operate_nettest"), c.kvmButtons);
        EXPECT_TRUE(row.Shown(L"lv_operate_setting"));
    }
}

TEST(MainDlgRows, SnWithoutNumberAndShortIp) {
    SkinRow noSn;
    FillDeviceRow(Reply("kvm", "no sn", 1, "10.77.1"), noSn.controls);
    EXPECT_EQ(noSn.Text(L"lv_sn_last_four"), L"- -");
    EXPECT_EQ(FindInRow(noSn.controls, L"lv_sn_last_four")->GetRawToolTip(), L"联网后即可获得SN码");
    EXPECT_EQ(noSn.Text(L"lv_ip"), L"");

    SkinRow box, kvm;
    FillDeviceRow(Reply("qxb", "ABCDEFGHNoSN", 1), box.controls);
    FillDeviceRow(Reply("kvm", "ABCDEFGHNoSN", 1), kvm.controls);
    EXPECT_EQ(box.Text(L"lv_sn_last_four"), L"- -");
    EXPECT_EQ(kvm.Text(L"lv_sn_last_four"), L"********NoSN");
    EXPECT_EQ(FindInRow(kvm.controls, L"lv_sn_last_four")->GetRawToolTip(), L"");
}


// Texts the appliance or the system wrote come in the system code page.
// Under Wine that is 936, where "路由" is C2 B7 D3 C9 and "网卡" CD F8 BF A8;
// the native build has none (such text reads as Latin-1), so there only
// ASCII goes through.
#if defined(_WIN32)
constexpr const char* kModel = "\xC2\xB7\xD3\xC9";
constexpr const wchar_t* kModelShown = L"路由";
constexpr const char* kAdapter = "\xCD\xF8\xBF\xA8 2";
constexpr const wchar_t* kAdapterShown = L"网卡 2";
#else
constexpr const char* kModel = "R300A";
constexpr const wchar_t* kModelShown = L"R300A";
constexpr const char* kAdapter = "Adapter 2";
constexpr const wchar_t* kAdapterShown = L"Adapter 2";
#endif

TEST(MainDlgRows, RouterModelAndVersionAreSystemCodePageText) {
    DeviceRecord r = Reply("rtz", "ABCD12345678", 1);
    const std::string version = std::string("V2.1#") + kModel + "#2026";
    std::memcpy(r.data() + 28, version.data(), version.size());
    SkinRow row;
    auto versionCell = std::make_unique<CQuorUIBase>();
    versionCell->SetName(L"lv_version");
    row.controls.push_back(versionCell.get());
    FillDeviceRow(r, row.controls);
    EXPECT_EQ(row.Text(L"lv_device"), std::wstring(L"Tolvane(") + kModelShown + L")");
    EXPECT_EQ(row.Text(L"lv_version"), std::wstring(L"V2.1#") + kModelShown + L"#2026");
}

TEST(MainDlgRows, AdapterRowShowsTheDescriptionAndAllFourTextsAsTooltip) {
    std::vector<std::unique_ptr<CQuorUIBase>> cells;
    std::vector<CQuorUIBase*> row;
    for (const wchar_t* name : {L"nic_name", L"nic_ip", L"nic_btn"}) {
        cells.push_back(std::make_unique<CQuorUIBase>());
        cells.back()->SetName(name);
        row.push_back(cells.back().get());
    }
    // The MAC comes before the address here, while the expected tooltip puts the address first.
    const fendrel::AdapterInfo adapter{"{6B29FC40}", kAdapter, "00-1a-2b-3c-4d-5e", "10.78.0.1"};
    EXPECT_TRUE(fendrel::FillAdapterRow(adapter, row, "10.78.0.1"));
    EXPECT_FALSE(fendrel::FillAdapterRow(adapter, row, "10.78.0.10"));
    EXPECT_EQ(row[0]->GetText(), kAdapterShown);
    EXPECT_EQ(row[1]->GetText(), L"10.78.0.1");
    EXPECT_EQ(row[2]->GetRawToolTip(),
              std::wstring(L"{6B29FC40}\n") + kAdapterShown + L"\n10.78.0.1\n00-1a-2b-3c-4d-5e");
}

}  // namespace
