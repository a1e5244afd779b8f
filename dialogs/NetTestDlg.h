// NetTestDlg: asks a KVM appliance whether it reaches the LAN and the
// internet and shows the answer. One job per run; closes only when the user
// closes it (Esc or the frame's close button; Enter does nothing).
//
//   NetTestDlg dialog;
//   dialog.RunModal(mainWindow, reinterpret_cast<LPARAM>(&record));
#pragma once

#include "device/DeviceRecord.h"
#include "dialogs/DialogJob.h"
#include "dialogs/NetTestForm.h"
#include "res/resource.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class NetTestDlg : public SimpleDialogImpl<NetTestDlg> {
public:
    enum { IDD = IDD_NETTEST };

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    void OnInitDialog(const DeviceRecord* record);
    void OnResult(LPARAM lparam);
    // Sets every control from view_.
    void Show();

    struct Controls {
        QuorUI::CQuorUIBase* resultLan = nullptr;
        QuorUI::CQuorUIBase* resultNet = nullptr;
        QuorUI::CQuorUIBase* hintLan = nullptr;
        QuorUI::CQuorUIBase* hintNet = nullptr;
    };
    DeviceRecord record_{};
    NetTestView view_;
    Controls ui_;
    CDialogJob job_;
};

}  // namespace fendrel
