#include "dialogs/NetTestDlg.h"

#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/NetTestForm.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"

namespace fendrel {

namespace {
constexpr int kWidth = 320;
constexpr int kFirstHeight = 140;
constexpr int kHeight = 110;
}  // namespace

BOOL NetTestDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    if (message != WM_COMMAND) return FALSE;
    // Enter (command 1) leaves the test on screen.
    if (LOWORD(wparam) == IDCANCEL) CloseDialog(IDCANCEL);
    return TRUE;
}

bool NetTestDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    SetWindowTextW(window, kNetTestTitle);
    QuorUI::CControlBinder bind(QuorUI::FindDescendant(&root, nettest::kPanel), L"nettestwin");
    ui_ = Controls{bind.Get(nettest::kResultLan), bind.Get(nettest::kResultNet), bind.Get(nettest::kHintLan),
                   bind.Get(nettest::kHintNet)};
    if (!bind.Complete()) return false;

    PlaceOverParent(kWidth, kFirstHeight, kHeight);
    SetFocus(window);

    view_ = NetTestView{};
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
    view_ = NetTestViewOf(ops::ReadNetworkTest(result));
    Show();
}

void NetTestDlg::Show() {
    SetShown(ui_.hintLan, true);
    ShowText(ui_.resultLan, view_.lanResultShown, view_.lanResult);
    SetShown(ui_.hintNet, view_.netHintShown);
    ShowText(ui_.resultNet, view_.netResultShown, view_.netResult);
}

}  // namespace fendrel
