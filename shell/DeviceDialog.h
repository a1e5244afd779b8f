// The base of the dialogs that work on one appliance. It takes what each of
// them would otherwise repeat:
//   - Run(owner, record): the one way to open one, modally, on a copy of the
//     appliance's record;
//   - the skin applied and every control bound before anything else runs; a
//     skin that lacks a control refuses the dialog (logged, and the user is
//     told) instead of handlers testing for missing controls;
//   - a run's state made new on every open (Open() assigns it whole);
//   - the device exchanges it asked for cancelled when it closes (CDialogBase).
//
//   class NetTestDlg : public CDeviceDialog {
//       enum { IDD = IDD_NETTEST };
//       int DialogId() const override { return IDD; }
//       bool Open(QuorUI::CQuorWnd& root) override;   // bind, place, send
//       BOOL OnMessage(UINT, WPARAM, LPARAM, LRESULT&) override;
//       void OnExchange(ExchangeResult& result) override;
//   };
//   NetTestDlg dialog;
//   dialog.Run(mainWindow, record);
#pragma once

#include "device/DeviceRecord.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorWnd;
}

namespace fendrel {

class CDeviceDialog : public CDialogBase {
public:
    // Built once: later runs show the same window with fresh controls.
    CDeviceDialog() { KeepWindow(); }

    // Opens the dialog over `owner` for a copy of `record` and returns its
    // result code when it closes; IDABORT when it could not open.
    int Run(HWND owner, const DeviceRecord& record);

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) final;

    // How the user is told that a dialog could not open (the system's
    // message box; tests record it instead).
    using RefusalNotice = void (*)(HWND owner, const wchar_t* text);
    static void SetRefusalNotice(RefusalNotice notice);

protected:
    // The window is skinned: bind the controls, place the window and start.
    // False when a control is missing (the binder has logged which): the
    // dialog does not open.
    virtual bool Open(QuorUI::CQuorWnd& root) = 0;
    // Every other message of the dialog.
    virtual BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) = 0;

    const DeviceRecord& Record() const { return record_; }
    DeviceRecord record_{};

private:
    bool refused_ = false;
};

}  // namespace fendrel
