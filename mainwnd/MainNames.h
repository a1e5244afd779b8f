// The controls the main window (106) and the adapter popup (210) look up by
// name: one row each (dialogs/BoundControl.h), their windows keyed by IDD_*
// for dialog_skin_tests. Both windows come up without a control their skin
// lacks (the code copes with a null one), so that test is what keeps the
// names true. The list rows' cells and buttons are looked up in each row
// (MainDlgRows.h), not here.
#pragma once

#include "dialogs/SkinNames.h"
#include "res/resource.h"

namespace fendrel::mainwnd {

inline constexpr BoundControl kListView{L"data_view", 11000};
inline constexpr BoundControl kSearchEdit{L"search_edit"};
inline constexpr BoundControl kDeviceCount{L"device_count"};
inline constexpr BoundControl kAutoRefreshBox{L"auto_refresh", 11500};
inline constexpr BoundControl kExportButton{L"export_btn", 11510};
inline constexpr BoundControl kStatusText{L"status_text"};
inline constexpr BoundControl kBatchButton{L"batch_btn", 11520};
inline constexpr BoundControl kMainMessage{L"main_message"};
inline constexpr BoundControl kNotFoundMessage{L"ufound_message"};
inline constexpr BoundControl kDiscoverButton{L"lan_found", 11300};
inline constexpr BoundControl kSearchingPanel{L"found_gif_panel", 11400};
inline constexpr BoundControl kNicFirstButton{L"nic_first", 12000};
inline constexpr BoundControl kNicButton{L"nic", 13000};
inline constexpr BoundControl kFailureLine{L"refresh_failure"};
inline constexpr BoundControl kFailureText{L"refresh_failure_text"};
inline constexpr BoundControl kFailureNicButton{L"refresh_failure_nic", 11530};

inline constexpr BoundControl kMainRows[] = {kListView,        kSearchEdit,     kDeviceCount,    kAutoRefreshBox,
                                             kExportButton,    kStatusText,     kBatchButton,    kMainMessage,
                                             kNotFoundMessage, kDiscoverButton, kSearchingPanel, kNicFirstButton,
                                             kNicButton,       kFailureLine,    kFailureText,    kFailureNicButton};

// The adapter popup.
inline constexpr BoundControl kNicList{L"nic_list", 22200};
inline constexpr BoundControl kNicTab{L"panel.top"};
inline constexpr BoundControl kNicIconButton{L"image_btn", 22220};
inline constexpr BoundControl kNicTabTop{L"t.top"};
inline constexpr BoundControl kNicTabBottom{L"t.bottom"};
inline constexpr BoundControl kNicCard{L"card"};

inline constexpr BoundControl kNicRows[] = {kNicList, kNicTab, kNicIconButton, kNicTabTop, kNicTabBottom, kNicCard};

inline constexpr BoundWindow kWindows[] = {{IDD_MAINDLG, nullptr, kMainRows}, {IDD_NIC, nullptr, kNicRows}};

}  // namespace fendrel::mainwnd
