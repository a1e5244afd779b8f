#include "dialogs/ResetDlg.h"

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/ResetForm.h"
#include "dialogs/SettingForm.h"
#include "shell/App.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorFrame.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"

namespace fendrel {

using QuorUI::CQuorEdit;
using QuorUI::CQuorUIBase;

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;
constexpr std::size_t kSnGroupDigits = 4;
constexpr int kCmdOk = resetdlg::kOk.Command();
constexpr int kCmdCancel = resetdlg::kCancel.Command();

}  // namespace

BOOL CResetDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    switch (message) {
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDOK:
                case kCmdOk:
                    OnResetRequest();
                    break;
                case IDCANCEL:
                case kCmdCancel:
                    // Not while a reset runs (the frame's close button is disabled then).
                    if (!run_.busy) CloseDialog(LOWORD(wparam));
                    break;
                default:
                    break;
            }
            return TRUE;
        case WM_MESSAGE_BOX_CLOSED:
            OnBoxClosed(wparam);
            return TRUE;
        default:
            return FALSE;
    }
}

SIZE CResetDlg::OpeningSize() const {
    return SIZE{kWidth, kHeight};
}

bool CResetDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    run_ = RunState{};
    QuorUI::CControlBinder bind(&root, L"ZelnetResetWnd");
    for (std::size_t i = 0; i < 3; ++i) inputs_[i] = bind.Get<CQuorEdit>(resetdlg::kInputs[i].name);
    ok_ = bind.Get(resetdlg::kOk.name);
    cancel_ = bind.Get(resetdlg::kCancel.name);
    waitPanel_ = bind.Get(resetdlg::kWaitPanel.name);
    CQuorUIBase* picture = bind.Get(resetdlg::kPicture.name);
    close_ = FrameControl(&root, L"btnSysclose");
    if (!bind.Complete()) return false;
    SetEnabledIf(inputs_[2], false);
    Show();
    typed_.Bind({inputs_[0], inputs_[1]}, kSnGroupDigits);
    if (!box_) box_ = std::make_unique<CMessageBox>();

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetFocus(window);
    if (inputs_[0] != nullptr) inputs_[0]->SetFocus();

    const std::wstring tail = FromAnsi(record_.textAt(record_field::SnLastFour, 4));
    SetWindowTextW(window, TitleWithSnTail(Tr("zelnet_reset_title"), tail).c_str());
    if (inputs_[2] != nullptr) inputs_[2]->SetText(FromAnsi(record_.textAt(record_field::SnLastFour, 4)));
    if (picture != nullptr) picture->SetImagePicture(resetdlg::kPictureImage, ResetPictureFor(deviceTypeOf(record_)));
    return true;
}

void CResetDlg::ShowMessage(const MessageRequest& request) {
    if (box_ != nullptr) box_->Show(Window(), request);
}

void CResetDlg::OnResetRequest() {
    if (run_.busy) return;
    std::string parts[3];
    for (std::size_t i = 0; i < 3; ++i) parts[i] = inputs_[i] != nullptr ? ToAnsi(inputs_[i]->GetText()) : "";
    const SnCheck check = CheckSn(parts[0], parts[1], parts[2], record_.sn());
    if (check != SnCheck::Matches) {
        ShowMessage(PlainMessage{Tr(check == SnCheck::Empty ? kSnEmpty : kSnWrong)});
        return;
    }
    run_.busy = true;
    Show();
    run_.reset = Send(ops::FactoryReset(record_));
    if (run_.reset == 0) OnResult(false);
}

void CResetDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.reset) return;
    run_.reset = 0;
    OnResult(ops::ReadFactoryReset(result));
}

void CResetDlg::Show() {
    SetShown(waitPanel_, run_.busy);
    for (CQuorUIBase* c :
         {static_cast<CQuorUIBase*>(inputs_[0]), static_cast<CQuorUIBase*>(inputs_[1]), ok_, cancel_, close_}) {
        SetEnabledIf(c, !run_.busy);
    }
}

void CResetDlg::OnResult(bool answered) {
    run_.ran = true;
    run_.busy = false;
    std::wstring parts[3];
    for (std::size_t i = 0; i < 3; ++i) parts[i] = inputs_[i] != nullptr ? inputs_[i]->GetText() : L"";
    Show();
    ShowMessage(ResultMessage{answered, ResetResultText(parts[0], parts[1], parts[2], answered)});
}

void CResetDlg::OnBoxClosed(WPARAM) {
    // A box that refused the typed SN returns to it: nothing was sent.
    if (!run_.ran) {
        if (inputs_[0] != nullptr) inputs_[0]->SetFocus();
        return;
    }
    // The result of a reset that ran ends this dialog and the settings under
    // it however the box was closed, and the main window discovers again.
    HWND window = Window();
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (HWND parent = Parent()) {
        PostMessageW(parent, WM_CLOSE, 0, 0);
        if (HWND top = GetParent(parent)) PostMessageW(top, WM_REFRESH_DEVICES, 0, 0);
    }
}

}  // namespace fendrel
