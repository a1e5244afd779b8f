#include "dialogs/NetTestDlg.h"

#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/NetTestForm.h"
#include "shell/AppTexts.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"

namespace fendrel {

bool NetTestDlg::Open(QuorUI::CQuorWnd& root) {
    QuorUI::CControlBinder bind = BeginOpen(root, kNetTestTitle, nettest::kPanel.name, L"nettestwin");
    ui_ = Controls{bind.Get(nettest::kResultLan.name), bind.Get(nettest::kResultNet.name),
                   bind.Get(nettest::kHintLan.name), bind.Get(nettest::kHintNet.name)};
    if (!bind.Complete()) return false;

    Place();

    run_ = RunState{};
    Show();
    run_.test = Send(ops::NetworkTest(record_));
    // Without a request nothing will come: the test reads as failed at once.
    if (run_.test == 0) {
        run_.view = NetTestViewOf(ops::ReadNetworkTest(ExchangeResult{}));
        Show();
    }
    return true;
}

void NetTestDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.test) return;
    run_.test = 0;
    const NetworkTestResult reply = ops::ReadNetworkTest(result);
    if (run_.polls == 0) {
        run_.view = NetTestViewOf(reply);
    } else if (reply.selector != 0) {
        run_.view.netResultShown = true;
        run_.view.netResult = Tr(reply.internetPassed ? kConnectOk : kConnectFailed);
    }
    // A LAN test that passed goes on to the internet test: ask until the
    // appliance reports that one. An internet test that never comes failed.
    if (ops::InternetPollAgain(reply, result.answered(), run_.polls)) {
        ++run_.polls;
        run_.test = Send(ops::InternetPoll(record_));
    }
    if (run_.test == 0 && run_.view.netHintShown && !run_.view.netResultShown) {
        run_.view.netResultShown = true;
        run_.view.netResult = Tr(kConnectFailed);
    }
    Show();
}

void NetTestDlg::Show() {
    SetShown(ui_.hintLan, true);
    ShowText(ui_.resultLan, run_.view.lanResultShown, run_.view.lanResult);
    SetShown(ui_.hintNet, run_.view.netHintShown);
    ShowText(ui_.resultNet, run_.view.netResultShown, run_.view.netResult);
}

}  // namespace fendrel
