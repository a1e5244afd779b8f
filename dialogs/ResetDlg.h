// CResetDlg: restores an appliance to its factory settings once the
// user has completed its SN (the first eight characters typed, the last four
// shown). The outcome shows in a message box; closing that box closes this
// dialog and the settings dialog under it and makes the main window discover
// again.
#pragma once

#include <array>
#include <memory>

#include "device/DeviceRecord.h"
#include "dialogs/EditChain.h"
#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorEdit;
}  // namespace QuorUI

namespace fendrel {

class CResetDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_RESET };

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    SIZE OpeningSize() const override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;
    void OnResetRequest();
    void OnResult(bool answered);
    void OnBoxClosed(WPARAM wparam);
    // Sets the inputs, the buttons and the wait panel from run_; after every change of it.
    void Show();
    void ShowMessage(const MessageRequest& request);

    std::array<QuorUI::CQuorEdit*, 3> inputs_{};
    // The two SN groups the user types; the third is given.
    CEditChain typed_;
    QuorUI::CQuorUIBase* ok_ = nullptr;
    QuorUI::CQuorUIBase* cancel_ = nullptr;
    QuorUI::CQuorUIBase* close_ = nullptr;
    QuorUI::CQuorUIBase* waitPanel_ = nullptr;
    std::unique_ptr<CMessageBox> box_;
    // One opening, for one appliance: Open assigns it whole.
    struct RunState {
        RequestId reset = 0;
        bool busy = false;  // the reset is on its way: nothing can be pressed
        bool ran = false;   // the reset went out: its result box ends the dialogs
    };
    RunState run_;
};

}  // namespace fendrel
