// CDiagnoseDlg: an appliance's diagnosis of its own network path. The two
// dynamic-DNS types answer through their diagnosis service (RPC, on a
// thread of the dialog's own), routers through the device protocol (the
// device worker). The findings show in a read-only view; the user can run it
// again, copy the text, or close. The main window keeps one object.
//
//   diagnose_->SetUseRpc(type != DeviceType::VpnRouter);
//   diagnose_->RunModal(Window(), reinterpret_cast<LPARAM>(&record));
#pragma once

#include <memory>
#include <string>

#include "device/DeviceRecord.h"
#include "dialogs/DiagnosisHandover.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class CDiagnoseDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_DIAGNOSE };

    CDiagnoseDlg();
    ~CDiagnoseDlg() override;

    // RPC for the dynamic-DNS types, the device worker for routers.
    void SetUseRpc(bool useRpc) { useRpc_ = useRpc; }

    // How long a diagnosis call may take (the RPC client's 30 s; tests
    // shorten it).
    static void SetCallTimeoutMs(int milliseconds);

private:
    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    SIZE OpeningSize() const override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;
    void StartDiagnosis();
    // The outcome of the diagnosis of `generation`, shown only while it is
    // the newest.
    void ShowResult(unsigned generation);
    void ShowFailure(unsigned generation);
    void CopyResult();
    // Sets the view and the buttons from run_; after every change of it.
    void Show();

    // One opening, for one appliance: Open assigns it whole.
    struct RunState {
        std::string host;
        unsigned generation = 0;  // the diagnosis this dialog shows
        RequestId exchange = 0;
        bool busy = false;  // a diagnosis runs: retry and copy wait for it
        std::wstring text;  // what the view shows
    };
    RunState run_;
    std::shared_ptr<DiagnosisHandover> handover_;
    QuorUI::CQuorUIBase* view_ = nullptr;
    QuorUI::CQuorUIBase* retry_ = nullptr;
    QuorUI::CQuorUIBase* copy_ = nullptr;
    QuorUI::CQuorUIBase* ok_ = nullptr;
    bool useRpc_ = false;  // the opener's choice for the next run
};

}  // namespace fendrel
