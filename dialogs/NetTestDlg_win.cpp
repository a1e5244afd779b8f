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

    view_ = NetTestView{};
    polls_ = 0;
    Show();
    test_ = Send(ops::NetworkTest(record_));
    // Without a request nothing will come: the test reads as failed at once.
    if (test_ == 0) {
        view_ = NetTestViewOf(ops::ReadNetworkTest(ExchangeResult{}));
        Show();
    }
    return true;
}

void NetTestDlg::OnExchange(ExchangeResult& result) {
    if (result.id != test_) return;
    test_ = 0;
    const NetworkTestResult reply = ops::ReadNetworkTest(result);
    if (polls_ == 0) {
        view_ = NetTestViewOf(reply);
    } else if (reply.selector != 0) {
        view_.netResultShown = true;
        view_.netResult = Tr(reply.internetPassed ? kConnectOk : kConnectFailed);
    }
    // A LAN test that passed goes on to the internet test: ask until the
    // appliance reports that one. An internet test that never comes failed.
    if (ops::InternetPollAgain(reply, result.answered(), polls_)) {
        ++polls_;
        test_ = Send(ops::InternetPoll(record_));
    }
    if (test_ == 0 && view_.netHintShown && !view_.netResultShown) {
        view_.netResultShown = true;
        view_.netResult = Tr(kConnectFailed);
    }
    Show();
}

void NetTestDlg::Show() {
    SetShown(ui_.hintLan, true);
    ShowText(ui_.resultLan, view_.lanResultShown, view_.lanResult);
    SetShown(ui_.hintNet, view_.netHintShown);
    ShowText(ui_.resultNet, view_.netResultShown, view_.netResult);
}

}  // namespace fendrel
