#include "shell/DeviceDialog.h"

#include "runtime/Log.h"
#include "shell/AppTexts.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"

namespace fendrel {

namespace {

void SystemNotice(HWND owner, const wchar_t* text) {
    MessageBoxW(owner, text, L"Fendrel", MB_OK | MB_ICONERROR);
}

CDeviceDialog::RefusalNotice g_notice = &SystemNotice;
}  // namespace

void CDeviceDialog::SetRefusalNotice(RefusalNotice notice) {
    g_notice = notice != nullptr ? notice : &SystemNotice;
}

int CDeviceDialog::Run(HWND owner, const DeviceRecord& record) {
    // Set before RunModal, because Open already runs inside it and may read the record.
    record_ = record;
    refused_ = false;
    const int result = RunModal(owner);
    if (!refused_) return result;
    g_notice(owner, Tr("window_incomplete").c_str());
    return IDABORT;
}

BOOL CDeviceDialog::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    if (message != WM_INITDIALOG) return OnMessage(message, wparam, lparam, result);
    if (const SIZE size = OpeningSize(); size.cx > 0 && size.cy > 0) {
        const int dpi = QuorUI::WindowDpi(Window());
        SetWindowPos(Window(), nullptr, 0, 0, QuorUI::ScaleToDpi(size.cx, dpi), QuorUI::ScaleToDpi(size.cy, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr || !Open(*root)) {
        theLogger.Print(LogLevel::Error, "dialog %d not opened: its skin is incomplete", DialogId());
        refused_ = true;
        CloseDialog(IDABORT);
    }
    result = FALSE;  // the dialog has set the focus
    return TRUE;
}

}  // namespace fendrel
