// CNicDlg: the adapter popup. A shaped, topmost window whose tab covers the
// adapter button of the main window; it lists "every adapter" and the
// machine's adapters (listed afresh at each opening). A click on a row makes
// it the main window's view (WM_REFRESH_DEVICES with kRefreshForView; the
// choice is View(): an adapter's address, or empty for every adapter), which
// discovers through it again. It hides when it loses the focus.
#pragma once

#include <windows.h>

#include <string>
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

// WM_REFRESH_DEVICES's wParam when the popup chose a view.
inline constexpr WPARAM kRefreshForView = 2;

class CNicDlg : public SimpleDialogImpl<CNicDlg> {
public:
    enum { IDD = IDD_NIC };

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    // Places the popup under `anchor` (the adapter button moved down by its
    // height, screen coordinates) and lists the adapters.
    void ShowAt(const RECT& anchor);
    void Hide();
    // The view the popup shows checked, and the one it chose.
    void SetView(const std::string& address) { view_ = address; }
    const std::string& View() const { return view_; }

private:
    void OnInitDialog();
    void OnAdaptersReady(LPARAM lparam);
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
    std::vector<AdapterInfo> adapters_;  // the first (no address) stands for every adapter
    std::string view_;
    int checkedRow = -1;
    RECT anchor{};
    int rowIndex_ = 0;
};

}  // namespace fendrel
