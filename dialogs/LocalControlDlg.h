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
#include "res/resource.h"
#include "dialogs/KvmStatusDlg.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class LocalControlDlg : public CKvmStatusDlg {
public:
    enum { IDD = IDD_LOCALCONTROL };

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    void OnExchange(ExchangeResult& result) override;
    // Sets the result line from run_; after every change of it.
    void Show();
    void ShowResult(const std::wstring& text);
    // Starts the client hidden; its fate is not followed.
    void StartLocalClient(const std::string& commandLine);

    // One opening, for one appliance: Open assigns it whole.
    struct RunState {
        RequestId query = 0;
        bool resultShown = false;
        std::wstring result;
    };
    RunState run_;
    QuorUI::CQuorUIBase* result_ = nullptr;
};

}  // namespace fendrel
