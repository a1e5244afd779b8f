// CMainDlg's actions on the list's rows: copy, export and the context menu.
#include <windows.h>

#include <commdlg.h>

#include "mainwnd/MainDlg.h"

#include <algorithm>
#include <cwchar>

#include "device/DevicePresentation.h"
#include "mainwnd/MainDlgShared.h"
#include "runtime/Csv.h"
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/win/ClipboardText.h"
#include "runtime/win/Handles.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorMenu.h"
#include "ui/core/StallMeter.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using namespace mainwnd;

namespace {

// No separator first, last or twice in a row, once items are left out.
void TidySeparators(HMENU menu) {
    const auto separator = [menu](int i) {
        return (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    };
    for (int i = 0; i < GetMenuItemCount(menu);) {
        if (separator(i) && (i == 0 || separator(i - 1))) {
            DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        } else {
            ++i;
        }
    }
    for (int last = GetMenuItemCount(menu) - 1; last >= 0 && separator(last); --last) {
        DeleteMenu(menu, static_cast<UINT>(last), MF_BYPOSITION);
    }
}

}  // namespace

std::vector<std::string> CMainDlg::RowCells(const ListedAppliance& appliance) const {
    std::vector<std::string> cells = applianceCells(appliance.record, settings_.exportFullSn);
    // As the row shows it: an appliance that did not answer says so.
    if (!appliance.Answering()) cells[2] = texts::tr("list_missing");
    return cells;
}

void CMainDlg::CopySelected(int command) {
    if (rows_ == nullptr) return;
    const std::vector<const ListedAppliance*> selected = rows_->Selected();
    if (selected.empty()) return;
    std::string text;
    if (command == ID_MENU_COPY_ROWS) {
        std::vector<std::vector<std::string>> table{kApplianceHeader};
        for (const ListedAppliance* a : selected) table.push_back(RowCells(*a));
        text = tabSeparatedText(table);
    } else {
        // One value a line, the last without a line break.
        for (const ListedAppliance* a : selected) {
            if (!text.empty()) text += "\r\n";
            text += command == ID_MENU_COPY_IP ? ipText(a->record) : macText(a->record);
        }
    }
    if (!sys::win::PutClipboardText(Window(), QuorUI::Utf8ToWide(text))) {
        theLogger.Print(LogLevel::Error, "copy: the clipboard is not available (%lu)", GetLastError());
        ShowStatus(Tr("status_copy_failed"));
        return;
    }
    const char* said = command == ID_MENU_COPY_ROWS ? "status_copied_rows"
                       : command == ID_MENU_COPY_IP ? "status_copied_ips"
                                                    : "status_copied_macs";
    ShowStatus(Tr(said, {{"n", std::to_wstring(selected.size())}}));
}

void CMainDlg::Export(const std::vector<const ListedAppliance*>& rows) {
    // What the list shows now is what goes out, whatever a refresh does
    // while the save dialog is open.
    std::vector<std::vector<std::string>> table{kApplianceHeader};
    for (const ListedAppliance* a : rows) table.push_back(RowCells(*a));
    const std::string csv = csvText(table);

    const sys::LocalTime now = sys::localNow();
    wchar_t file[MAX_PATH] = {};
    std::swprintf(file, std::size(file), L"Fendrel-%04d%02d%02d-%02d%02d%02d.csv", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    // "CSV文件\0*.csv\0\0": the filter's pairs end with an empty one.
    std::wstring filter = Tr("export_filter") + L" (*.csv)";
    filter += L'\0';
    filter += L"*.csv";
    filter += L'\0';
    const std::wstring title = Tr("export_title");
    OPENFILENAMEW save{};
    save.lStructSize = sizeof(save);
    save.hwndOwner = Window();
    save.lpstrFilter = filter.c_str();
    save.lpstrFile = file;
    save.nMaxFile = static_cast<DWORD>(std::size(file));
    save.lpstrDefExt = L"csv";
    save.lpstrTitle = title.c_str();
    save.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    bool chosen = false;
    {
        // The save dialog's own loop: the user's browsing is no stall.
        QuorUI::CStallMeter::LoopScope saveDialog;
        chosen = GetSaveFileNameW(&save) != FALSE;
    }
    if (!chosen) return;
    const std::string path = QuorUI::WideToUtf8(file);
    // The name alone fits the message's line and the status text; the log
    // (and the status text's tooltip) has the whole path.
    const std::wstring picked(file);
    const std::wstring name = picked.substr(picked.find_last_of(L"\\/") + 1);
    // A new file written whole, then put in place: a failed write leaves
    // whatever was there and no part of the new one.
    if (!sys::replaceFile(path, csv)) {
        theLogger.Print(LogLevel::Error, "export failed: %s", path.c_str());
        ShowMessage(Tr("export_failed") + name);
        return;
    }
    theLogger.Print(LogLevel::Info, "export %d rows to %s", static_cast<int>(rows.size()), path.c_str());
    ShowStatus(Tr("status_exported", {{"n", std::to_wstring(rows.size())}, {"file", name}}), picked);
}

void CMainDlg::ShowContextMenu(POINT screen) {
    const std::vector<int> commands = ContextMenuCommands(SelectedRecords());
    if (contextMenu_ == nullptr || commands.empty()) return;
    const sys::win::Menu loaded(LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_CONTEXTMENU)));
    HMENU popup = loaded ? GetSubMenu(loaded.Get(), 0) : nullptr;
    if (popup == nullptr) return;
    for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
        const UINT id = GetMenuItemID(popup, i);
        const bool separator = id == 0;
        if (!separator && std::find(commands.begin(), commands.end(), static_cast<int>(id)) == commands.end()) {
            DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    TidySeparators(popup);
    contextMenu_->Attach(popup);
    // The chosen command comes back to this window as WM_COMMAND; no
    // automatic refresh changes the rows while the menu is open.
    menuOpen_ = true;
    contextMenu_->Track(Window(), {screen.x, screen.y}, TPM_LEFTBUTTON);
    menuOpen_ = false;
    contextMenu_->Attach(static_cast<QuorUI::NativeHandle>(nullptr));
}

}  // namespace fendrel
