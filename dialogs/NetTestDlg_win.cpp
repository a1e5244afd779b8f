#include "dialogs/NetTestDlg.h"

#include <algorithm>
#include <cstring>

#include "device/DeviceJobs.h"
#include "device/ServerManager.h"
#include "dialogs/DialogControls.h"
#include "dialogs/NetTestForm.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

namespace fendrel {

namespace {
constexpr int kWidth = 320;
constexpr int kFirstHeight = 140;
constexpr int kHeight = 110;
}  // namespace

BOOL NetTestDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(reinterpret_cast<const DeviceRecord*>(lparam));
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            // Enter (command 1) leaves the test on screen.
            if (LOWORD(wparam) == IDCANCEL) CloseDialog(IDCANCEL);
            return TRUE;
        case WM_DEVICE_JOB_DONE:
            if (lparam != 0 && job_.Take(wparam)) OnResult(lparam);
            return TRUE;
        default:
            return FALSE;
    }
}

void NetTestDlg::OnInitDialog(const DeviceRecord* record) {
    HWND window = Window();
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr) return;
    SetWindowTextW(window, kNetTestTitle);
    QuorUI::CControlBinder bind(QuorUI::FindDescendant(root, nettest::kPanel), L"nettestwin");
    ui_ = Controls{bind.Get(nettest::kResultLan), bind.Get(nettest::kResultNet), bind.Get(nettest::kHintLan),
                   bind.Get(nettest::kHintNet)};

    PlaceOverParent(kWidth, kFirstHeight, kHeight);
    SetFocus(window);

    view_ = NetTestView{};
    Show();
    record_ = record != nullptr ? *record : DeviceRecord{};
    // Without a job nothing will come: the test reads as failed at once.
    if (!job_.Post(window, JobNetworkTest, record_)) {
        const std::uint8_t none[kNetworkTestResultSize] = {};
        view_ = NetTestViewOf(none);
        Show();
    }
}

void NetTestDlg::OnResult(LPARAM lparam) {
    const JobResultCopy copy = copyJobResult(JobNetworkTest, lparam);
    std::uint8_t bytes[kNetworkTestResultSize] = {};
    std::memcpy(bytes, copy.bytes.data(), std::min(copy.bytes.size(), sizeof bytes));
    view_ = NetTestViewOf(bytes);
    Show();
}

void NetTestDlg::Show() {
    SetShown(ui_.hintLan, true);
    ShowText(ui_.resultLan, view_.lanResultShown, view_.lanResult);
    SetShown(ui_.hintNet, view_.netHintShown);
    ShowText(ui_.resultNet, view_.netResultShown, view_.netResult);
}

}  // namespace fendrel
