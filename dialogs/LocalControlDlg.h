// LocalControlDlg: asks a KVM appliance for its local remote-control port,
// connection code and interface states, shows the states, and when a port
// came back starts the maker's remote-control client pointed at it. One job
// per run; stays open until the user closes it.
//
//   LocalControlDlg dialog;
//   dialog.RunModal(mainWindow, reinterpret_cast<LPARAM>(&record));
#pragma once

#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/DialogJob.h"
#include "res/resource.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class LocalControlDlg : public SimpleDialogImpl<LocalControlDlg> {
public:
    enum { IDD = IDD_LOCALCONTROL };

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    void OnInitDialog(const DeviceRecord* record);
    void OnResult(LPARAM lparam);
    void ShowResult(const std::wstring& text);
    // Starts the client hidden; its fate is not followed.
    void StartLocalClient(const std::string& commandLine);

    DeviceRecord record_{};
    CDialogJob job_;
    QuorUI::CQuorUIBase* result_ = nullptr;
};

}  // namespace fendrel
