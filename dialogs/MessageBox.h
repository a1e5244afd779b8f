// CMessageBox: the program's message box, for one MessageRequest a run: a
// plain message, a question with "确定", or a result panel, success or
// failure, whose link follows the message on the same line. Whenever it
// closes it posts WM_MESSAGE_BOX_CLOSED to its owner (wParam 1 after OK, 0
// otherwise); after an OK `confirmed` is 1.
//
//   CMessageBox box;
//   box.Show(Window(), PlainMessage{L"设备SN码错误！"});
//   box.Show(Window(), ConfirmMessage{text});
//   box.Show(Window(), ConfirmMessage{text, Tr("batch_confirm_start"), Tr("batch_confirm_cancel"), true});
//   if (box.confirmed != 0) ...
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/MessageBoxBase.h"

namespace fendrel {

class CMessageBox : public CMessageBoxBase {
public:
    // Shows `request` over `owner` until the box is closed; the command that
    // closed it (IDABORT when the box could not open).
    int Show(HWND owner, const MessageRequest& request);

    // 1 after the box was closed with OK; kept between runs.
    std::uint8_t confirmed = 0;

    // Where the success link finds the appliance selected in the main
    // window (false: none). The main window sets it for its lifetime.
    using RecordSource = std::function<bool(DeviceRecord&)>;
    static void SetSelectedRecordSource(RecordSource source);
    // How the links open a page; tests put a recorder here.
    using UrlOpener = std::function<int(const std::wstring& address, int show)>;
    static void SetUrlOpener(UrlOpener opener);

protected:
    void OnOpen(LPARAM init) override;
    void OnCommand(int id) override;

private:
    void OpenSelectedManagementSite();
    // Makes `which` (one of the box's two buttons) the window's default.
    void SetDefaultButton(QuorUI::CQuorUIBase* which);
    // Sets the default button from run_; after every change of it.
    void Show();

    // One message: OnOpen assigns it whole (`confirmed` stays the caller's).
    struct RunState {
        bool okShown = false;  // "确定" is on the box: only then is IDOK an OK
        // The default answer is the declining button: Enter (IDOK) declines.
        bool declineIsDefault = false;
    };
    RunState run_;
};

}  // namespace fendrel
