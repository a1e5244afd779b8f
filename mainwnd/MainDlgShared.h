// What the main window's files share (MainDlg_win.cpp: binding, keys, the
// discovery and its states; MainDlgList_win.cpp: copy, export and the context
// menu; MainDlgDialogs_win.cpp: the dialogs and popups it opens;
// MainDlgRefresh_win.cpp: the automatic refresh and the warm-up): the
// commands its skin and menus send and the refresh's timer.
#pragma once

#include <windows.h>

#include "mainwnd/MainNames.h"
#include "res/resource.h"
#include "ui/core/UIBase.h"

namespace fendrel::mainwnd {

enum : int {
    kCmdDiscover = kDiscoverButton.Command(),
    kCmdDiagnose = 11160,
    kCmdSettingOrProvision = 11170,
    kCmdLocalControl = 11180,
    kCmdNetTest = 11190,
    kCmdAutoRefresh = kAutoRefreshBox.Command(),
    kCmdExport = kExportButton.Command(),
    kCmdBatch = kBatchButton.Command(),
    kCmdFailureNic = kFailureNicButton.Command(),  // the adapter popup
    kCmdNicFirst = kNicFirstButton.Command(),
    kCmdNic = kNicButton.Command(),
    kCmdAbout = 50000,
    kMenuDiagnose = ID_MENU_DIAGNOSIS,
    kMenuSetting = ID_MENU_SETTING,
    kMenuManager = ID_MENU_MANAGER,
    kMenuBatch = ID_MENU_BATCH,
};

constexpr UINT_PTR kAutoRefreshTimer = 1;
// The status text's (its own procedure, as the refresh's).
constexpr UINT_PTR kStatusTimer = 0x5354;

inline void SetShown(QuorUI::CQuorUIBase* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

}  // namespace fendrel::mainwnd
