#include "mainwnd/MainDlgRows.h"

#include "runtime/Texts.h"
#include "ui/core/ControlLookup.h"

#include "device/DevicePresentation.h"
#include "res/resource.h"
#include "runtime/Console.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;
using QuorUI::Utf8ToWide;

CQuorUIBase* FindNamed(CQuorUIBase* root, std::wstring_view name) {
    return QuorUI::FindDescendant(root, name);
}

CQuorUIBase* FindInRow(const std::vector<CQuorUIBase*>& row, std::wstring_view name) {
    for (CQuorUIBase* control : row) {
        if (CQuorUIBase* found = FindNamed(control, name)) return found;
    }
    return nullptr;
}

bool HasDiagnosis(DeviceType type) {
    return type == DeviceType::DdnsStick || type == DeviceType::DdnsBox || type == DeviceType::VpnRouter;
}

std::vector<int> ContextMenuCommands(const std::vector<DeviceRecord>& selected) {
    std::vector<int> commands;
    if (selected.empty()) return commands;
    if (selected.size() == 1) {
        const bool diagnosis = HasDiagnosis(deviceTypeOf(selected.front()));
        if (diagnosis) commands.push_back(ID_MENU_DIAGNOSIS);
        commands.push_back(ID_MENU_SETTING);
        if (diagnosis) commands.push_back(ID_MENU_MANAGER);
    }
    for (int id : {ID_MENU_COPY_IP, ID_MENU_COPY_MAC, ID_MENU_COPY_ROWS, ID_MENU_EXPORT}) commands.push_back(id);
    // Several rows: their network settings at once.
    if (selected.size() > 1) commands.push_back(ID_MENU_BATCH);
    return commands;
}

namespace {

bool IsKvm(DeviceType type) {
    return type == DeviceType::Kvm || type == DeviceType::KvmHdmi;
}

// Rows are filled again at every discovery: only what changes is set, so
// that an unchanged cell is neither measured nor repainted again.
void SetText(CQuorUIBase* control, const std::wstring& text) {
    if (control->GetText() != text) control->SetText(text);
}

void SetCell(const std::vector<CQuorUIBase*>& row, std::wstring_view name, const std::string& utf8) {
    if (CQuorUIBase* cell = FindInRow(row, name)) SetText(cell, Utf8ToWide(utf8));
}

// Texts the appliance (or the system) wrote are in the system code page.
std::string SystemText(std::string_view text) {
    return sys::systemTextToUtf8(text);
}

void ShowButton(const std::vector<CQuorUIBase*>& row, std::wstring_view name, bool visible) {
    CQuorUIBase* button = FindInRow(row, name);
    if (button != nullptr && button->IsVisible() != visible) button->SetVisible(visible);
}

}  // namespace

void FillDeviceRow(const DeviceRecord& record, const std::vector<CQuorUIBase*>& row) {
    const DeviceType type = deviceTypeOf(record);
    SetCell(row, L"lv_device", deviceTypeName(record));
    if (CQuorUIBase* sn = FindInRow(row, L"lv_sn_last_four")) {
        SetText(sn, Utf8ToWide(maskedSn(record)));
        sn->SetToolTip(snUnavailable(record) ? Utf8ToWide(texts::tr(kNoSnTooltip)) : std::wstring());
    }
    if (CQuorUIBase* state = FindInRow(row, L"lv_status")) {
        SetText(state, Utf8ToWide(stateText(record)));
        state->SetTextColour(L"lab_status", Utf8ToWide(stateColor(record)));
    }
    SetCell(row, L"lv_ip", ipText(record));
    SetCell(row, L"lv_mac_path", macText(record));
    SetCell(row, L"lv_version", SystemText(record.version()));
    ShowButton(row, L"lv_operate_diagnose", HasDiagnosis(type));
    ShowButton(row, L"lv_operate_pwd", IsKvm(type));
    ShowButton(row, L"lv_operate_nettest", IsKvm(type));
    ShowButton(row, L"lv_operate_setting", true);
}

void ShowRowStanding(const RowStanding& standing, const std::vector<CQuorUIBase*>& row) {
    // The cells' own colour in the skin; FillDeviceRow gives the state its colour.
    constexpr wchar_t kCellColour[] = L"text";
    constexpr wchar_t kMissingColour[] = L"disabled";
    // The grey of the other cells tells a row that showed its appliance missing.
    const CQuorUIBase* ip = FindInRow(row, L"lv_ip");
    const bool wasMissing = ip != nullptr && ip->TextColour() == kMissingColour;
    for (const wchar_t* name :
         {L"lv_device", L"lv_sn_last_four", L"lv_status", L"lv_ip", L"lv_mac_path", L"lv_version", L"lv_adapter"}) {
        CQuorUIBase* cell = FindInRow(row, name);
        if (cell == nullptr) continue;
        const bool state = std::wstring_view(name) == L"lv_status";
        if (!standing.answering || !state) cell->SetTextColour(standing.answering ? kCellColour : kMissingColour);
        if (!standing.answering) {
            cell->SetToolTip(standing.lastSeen);
            if (state) SetText(cell, standing.missingState);
        } else if (wasMissing && std::wstring_view(name) != L"lv_sn_last_four" &&
                   std::wstring_view(name) != L"lv_adapter") {
            // Back: the time goes (the SN and adapter cells' tooltips are the filler's),
            // and a cut text shows itself whole as its tooltip again.
            cell->SetToolTip(std::wstring());
            cell->SetText(cell->GetText());
        }
    }
    ShowButton(row, L"lv_new", standing.answering && standing.isNew);  // a mark, not a button, shown the same way
}

bool FillAdapterRow(const AdapterInfo& adapter, const std::vector<CQuorUIBase*>& row, const std::string& localAddress) {
    SetCell(row, L"nic_name", SystemText(adapter.description));
    SetCell(row, L"nic_ip", adapter.ipv4);
    if (CQuorUIBase* button = FindInRow(row, L"nic_btn")) {
        button->SetToolTip(Utf8ToWide(SystemText(adapter.name) + "\n" + SystemText(adapter.description) + "\n" +
                                      adapter.ipv4 + "\n" + adapter.mac));
    }
    return adapter.ipv4 == localAddress;
}

}  // namespace fendrel
