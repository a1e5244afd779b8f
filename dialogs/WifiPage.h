// CWifiPage: the settings dialog's WiFi page as a view of its own. It lists
// the networks the appliance sees (icons for signal and lock, the joined one
// marked), takes a name typed by hand instead, and asks a password only for
// a secured network; what is chosen comes out as a WifiInput for the apply,
// which stays the dialog's (it runs the message box). The page sends its
// scan through the function the dialog gives it and takes the result back.
//
//     wifi_.Bind(&root, L"SettingWnd", [this](const ExchangeRequest& r) { return Send(r); });
//     wifi_.Reset();                 // each opening
//     wifi_.StartScan(record_);      // the page shown, 重新扫描
//     if (wifi_.Take(result)) return;  // in OnExchange
//     const WifiApply apply = BuildWifiApply(record_, wifi_.Input());
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"
#include "dialogs/WifiForm.h"
#include "ui/core/Signals.h"
#include "ui/core/UITypes.h"

namespace QuorUI {
class CQuorComboBox;
class CQuorEdit;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

class CWifiPage : public sigslot::has_slots<> {
public:
    using Sender = std::function<RequestId(const ExchangeRequest&)>;

    // Binds the page's controls under `root` (`window` names them in the
    // log); false when one is missing.
    bool Bind(QuorUI::CQuorUIBase* root, std::wstring_view window, Sender send);
    // A new run of the dialog: nothing of the last one's list or typing is left.
    void Reset();
    QuorUI::CQuorUIBase* Panel() const { return panel_; }
    bool Shown() const;

    // Lists the networks `device` sees, and empties the name and the
    // password; one scan at a time (a press while the list loads sends nothing).
    void StartScan(const DeviceRecord& device);
    // A result of the dialog's: true when it was this page's scan.
    bool Take(const ExchangeResult& result);
    // From now on the network's name is typed by hand.
    void EnterName();
    // What is chosen or typed now.
    WifiInput Input() const;
    void ClearPassword();

private:
    void OnScan(const ExchangeResult& result);
    void OnRowFill(int index, std::vector<QuorUI::CQuorUIBase*>& row, bool& handled);
    void OnSelected(QuorUI::CQuorUIBase* combo, int index);
    void OnRowClicked(int index, QuorUI::CQuorComboBox* combo, QuorUI::CQuorUIBase* control, unsigned keys,
                      QuorUI::UIPoint point, bool& handled);
    const WifiEntry* EntryAt(int index) const;

    Sender send_;
    QuorUI::CQuorUIBase* panel_ = nullptr;
    QuorUI::CQuorComboBox* select_ = nullptr;
    QuorUI::CQuorEdit* ssid_ = nullptr;
    QuorUI::CQuorEdit* password_ = nullptr;
    QuorUI::CQuorUIBase* loading_ = nullptr;
    QuorUI::CQuorUIBase* rescan_ = nullptr;
    QuorUI::CQuorUIBase* manual_ = nullptr;
    // The page's part of one run of the dialog; Reset assigns it whole.
    struct RunState {
        DeviceRecord device{};  // the appliance of the scan under way
        WifiChoices wifi;
        RequestId scan = 0;
        bool scanning = false;
        bool typed = false;  // the network name is typed by hand
    };
    RunState run_;
};

}  // namespace fendrel
