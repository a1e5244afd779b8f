// CProvisionDlg: provisioning of a KVM box. Writes a MAC address and an SN,
// taken one by one from a list file (each used line is stamped with the
// time) or typed by hand, and sets the box's operating mode (standard, SDK
// with its server, or LAN). The main window makes one for each run.
//
//   CProvisionDlg dialog;
//   dialog.RunModal(Window(), reinterpret_cast<LPARAM>(&record));
#pragma once

#include <optional>
#include <string>

#include "device/DeviceRecord.h"
#include "device/ProvisionList.h"
#include "device/ops/Operations.h"
#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorButton;
}  // namespace QuorUI

namespace fendrel {

class CProvisionDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_PWDCHANGE };

    // The list file of this program run (shared by every run of the dialog).
    static const std::string& ListPath();
    // After a run that wrote a new identity: the box's record as it answers
    // now (the written MAC and SN), for the main window's row.
    const std::optional<DeviceRecord>& Written() const { return run_.written; }

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    SIZE OpeningSize() const override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;
    // What the awaited request is. A write is a discovery that checks the
    // new MAC is free, the write, and after no answer a discovery that looks
    // for the box at its new MAC.
    enum class Step { None, Check, Write, ReadBack, Mode };
    // A write or a mode change is on its way: the buttons wait for it.
    bool Busy() const { return run_.step != Step::None; }
    void Await(RequestId id, Step step);
    // Sends the next step's request and awaits it; false when it could not be queued.
    bool SendStep(const ExchangeRequest& request, Step step);
    void OnChecked(const ExchangeResult& result);
    void OnWritten(const ExchangeResult& result);
    void OnReadBack(const ExchangeResult& result);
    // The end of a write: the list entry stamped, released or kept reserved.
    void EndWrite(ops::SetOutcome outcome);
    // Presses: the buttons and boxes act when the button goes down.
    void OnPress(QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void ChooseListFile();
    void LoadNextEntry();
    void WriteIdentity();
    void SetMode();
    void OnCheckPressed(QuorUI::CQuorUIBase* box);
    // Every way of closing (Esc, the frame's close): a write or a mode on
    // its way is waited for (a write with its read-back), then the dialog
    // closes; only a check of the LAN, which has sent nothing, is dropped.
    void RequestClose();
    void SetStatus(const std::wstring& text);
    // Sets the status line and the buttons from run_; after every change of it.
    void Show();
    std::string AnsiText(QuorUI::CQuorUIBase* edit) const;

    struct Controls {
        QuorUI::CQuorUIBase* sn = nullptr;
        QuorUI::CQuorUIBase* mac = nullptr;
        QuorUI::CQuorUIBase* listPath = nullptr;
        QuorUI::CQuorUIBase* status = nullptr;
        QuorUI::CQuorUIBase* write = nullptr;
        QuorUI::CQuorUIBase* browse = nullptr;
        QuorUI::CQuorButton* manual = nullptr;
        QuorUI::CQuorButton* standard = nullptr;
        QuorUI::CQuorButton* sdk = nullptr;
        QuorUI::CQuorButton* lan = nullptr;
        QuorUI::CQuorUIBase* sdkHost = nullptr;
        QuorUI::CQuorUIBase* sdkPort = nullptr;
        QuorUI::CQuorUIBase* sdkDns = nullptr;
        QuorUI::CQuorUIBase* setMode = nullptr;
        // Whether Show() last left the buttons usable: they change on a
        // change only (enabling a pressed button would reset its look).
        bool drawnUsable = true;
    };
    // One opening, for one box: Open assigns it whole.
    struct RunState {
        ProvisionEntry entry;  // the list's next unused pair
        bool haveEntry = false;
        std::optional<ProvisionEntry> writtenEntry;  // the list entry of the write under way
        std::optional<DeviceRecord> written;         // the box as this run's write left it
        ExchangeRequest write;                       // the write, sent once the check passed
        RequestId awaited = 0;
        Step step = Step::None;
        bool closing = false;  // closed while a step ran: it ends when the step does
        std::wstring status;
    };
    Controls ui_;
    RunState run_;
    CMessageBox box_;
};

}  // namespace fendrel
