// CNicDlg: the adapter popup. A shaped, topmost window whose tab covers the
// adapter button of the main window; it lists the machine's adapters (listed
// afresh at each opening) and a click on one makes it the adapter of the
// device exchanges and asks the main window to discover again. It hides when
// it loses the focus.
#pragma once

#include <windows.h>

#include <vector>

#include "device/Adapters.h"
#include "res/resource.h"
#include "shell/DialogBase.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorWnd;
class CQuorListView;
}  // namespace QuorUI

namespace fendrel {

class CNicDlg : public SimpleDialogImpl<CNicDlg> {
public:
    enum { IDD = IDD_NIC };

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    // Places the popup under `anchor` (the adapter button moved down by its
    // height, screen coordinates) and lists the adapters.
    void ShowAt(const RECT& anchor);
    void Hide();

private:
    void OnInitDialog();
    void OnAdaptersReady(WPARAM wparam, LPARAM lparam);
    void OnRowCreated(void* data, void* value, std::vector<QuorUI::CQuorUIBase*>& row);
    void OnRowActivated(int row);
    void Choose();
    // Places the popup; with `show`, also shows it topmost and focuses the
    // list (an adapter list that arrives after the user dismissed the popup
    // only updates the hidden one).
    void PositionPopup(bool show = true);

    QuorUI::CQuorWnd* root_ = nullptr;
    QuorUI::CQuorListView* list_ = nullptr;
    QuorUI::CQuorUIBase* tab_ = nullptr;
    QuorUI::CQuorUIBase* imageBtn_ = nullptr;
    QuorUI::CQuorUIBase* tTop_ = nullptr;
    QuorUI::CQuorUIBase* tBottom_ = nullptr;
    std::vector<AdapterInfo> adapters_;
    int checkedRow = -1;
    RECT anchor{};
    int rowIndex_ = 0;
};

}  // namespace fendrel
