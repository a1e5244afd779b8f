// PwdChangeDlg: provisioning of a KVM box. Writes a MAC address and an SN,
// taken one by one from a list file (each used line is stamped with the
// time) or typed by hand, and sets the box's operating mode (standard, SDK
// with its server, or LAN). The main window makes one for each run.
//
//   PwdChangeDlg dialog;
//   dialog.RunModal(Window(), reinterpret_cast<LPARAM>(&record));
#pragma once

#include <string>

#include "device/DeviceRecord.h"
#include "device/ProvisionList.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorButton;
}  // namespace QuorUI

namespace fendrel {

class PwdChangeDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_PWDCHANGE };

    // The list file of this program run (shared by every run of the dialog).
    static const std::string& ListPath();

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;
    // A write or a mode change is on its way: the buttons wait for it.
    bool Busy() const { return awaited_ != 0; }
    void SetBusy(RequestId awaited, bool writing);
    // Presses: the buttons and boxes act when the button goes down.
    void OnPress(QuorUI::CQuorUIBase* control, unsigned keys, QuorUI::UIPoint point);
    void ChooseListFile();
    void LoadNextEntry();
    void WriteIdentity();
    void SetMode();
    void OnCheckPressed(QuorUI::CQuorUIBase* box);
    void SetStatus(const std::wstring& text);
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
    };
    Controls ui_;
    DeviceRecord written_{};  // the last identity write sent
    ProvisionEntry entry_;
    bool haveEntry_ = false;
    bool manual_ = false;
    RequestId awaited_ = 0;
    bool writing_ = false;  // the awaited request is the identity write
};

}  // namespace fendrel
