// NetTestDlg: asks a KVM appliance whether it reaches the LAN and the
// internet and shows the answers: the LAN test first, then, when it passed,
// the internet test, asked for until the appliance reports it. Closes only
// when the user closes it (Esc or the frame's close button; Enter does
// nothing).
//
//   NetTestDlg dialog;
//   dialog.Run(mainWindow, record);
#pragma once

#include "dialogs/NetTestForm.h"
#include "res/resource.h"
#include "dialogs/KvmStatusDlg.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class NetTestDlg : public CKvmStatusDlg {
public:
    enum { IDD = IDD_NETTEST };

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    void OnExchange(ExchangeResult& result) override;
    // Sets every control from run_; after every change of it.
    void Show();

    struct Controls {
        QuorUI::CQuorUIBase* resultLan = nullptr;
        QuorUI::CQuorUIBase* resultNet = nullptr;
        QuorUI::CQuorUIBase* hintLan = nullptr;
        QuorUI::CQuorUIBase* hintNet = nullptr;
    };
    // One opening, for one appliance: Open assigns it whole.
    struct RunState {
        NetTestView view;
        RequestId test = 0;
        int polls = 0;  // internet polls sent after the LAN test passed
    };
    Controls ui_;
    RunState run_;
};

}  // namespace fendrel
