// CBatchDlg: new network settings for several appliances at once. The
// technician gives a start address, mask, gateway and DNS (each appliance
// gets the next address, in the list's order) or DHCP for all; the table
// shows each appliance's planned address and any refusal before anything is
// sent (an address of this PC's is refused at once). "开始" first asks
// whether another host answers at a planned address (a check that could not
// be made refuses, and 开始 asks again), then runs the plan (ops::CBatchRun:
// the writes one after another, the restart polls of those written in turn,
// one read-back discovery for all that are up) with each row's state, a run
// line and a progress bar; the window stays responsive throughout, since
// every exchange goes through the engine. Cancel writes nothing more and
// finishes the appliances written. At the end the
// summary shows and the main window discovers again. The main window keeps
// one object and runs it for every selection.
//
//     batch_->Run(Window(), selected, everythingListed, adapterAddress);
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/ops/NetworkBatch.h"
#include "dialogs/AddressEditors.h"
#include "dialogs/BatchForm.h"
#include "dialogs/MessageBox.h"
#include "res/resource.h"
#include "shell/DeviceDialog.h"

namespace QuorUI {
class CQuorUIBase;
class CQuorButton;
class CQuorListView;
class CQuorProgress;
}  // namespace QuorUI

namespace fendrel {

class CBatchDlg : public CDeviceDialog {
public:
    enum { IDD = IDD_BATCH };

    CBatchDlg();
    ~CBatchDlg() override;

    // Opens the dialog for `targets` (in the order they get their
    // addresses); `lan` is every appliance listed (for addresses held by
    // another one) and `adapter` the address of the adapter they were found
    // on. Returns when it closes.
    int Run(HWND owner, std::vector<DeviceRecord> targets, std::vector<DeviceRecord> lan, std::string adapter);

private:
    enum class Phase { Editing, Probing, Running, Done };

    int DialogId() const override { return IDD; }
    bool Open(QuorUI::CQuorWnd& root) override;
    SIZE OpeningSize() const override;
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
    void OnExchange(ExchangeResult& result) override;

    void OnCommand(int id);
    ops::BatchInput Input() const;
    // The plan for what the editors say now: run_'s input, plan and plan
    // line, and the table's planned and state columns; then Show().
    void Replan();
    void Start();
    // Asks the technician before anything is sent; true to go on.
    bool ConfirmStart();
    void OnProbeDone(LPARAM lparam);
    void BeginRun();
    // Sends the run's next request; the end of the run when there is none.
    void Pump();
    void OnRowProgress(std::size_t index, const ops::BatchRow& row);
    void Finish();
    void Cancel();
    // Sets the inputs, the buttons, the plan and run lines and the progress
    // bar from run_; after every change of it. The table's cells are set row
    // by row as the plan or a row changes (every row on every change would
    // cost a long list its speed).
    void Show();
    void SetCell(std::size_t row, std::size_t column, const std::wstring& text, const wchar_t* colour = nullptr);

    struct Controls {
        QuorUI::CQuorButton* staticIp = nullptr;
        QuorUI::CQuorButton* dhcp = nullptr;
        QuorUI::CQuorButton* stopFirst = nullptr;
        QuorUI::CQuorUIBase* planLine = nullptr;
        QuorUI::CQuorListView* view = nullptr;
        QuorUI::CQuorUIBase* runLine = nullptr;
        QuorUI::CQuorProgress* progress = nullptr;
        QuorUI::CQuorUIBase* start = nullptr;
        QuorUI::CQuorUIBase* close = nullptr;
        // What Show() last set: the buttons are enabled and disabled on a
        // change only (enabling a control resets its hot look); none yet
        // after binding, so the first Show() sets them all.
        std::optional<Phase> drawnPhase;
        bool drawnStart = false;
        int drawnPercent = -1;
    };
    // A line under the editors or the table: its text and how it reads.
    struct Line {
        std::wstring text;
        RowTone tone = RowTone::Normal;
    };
    // Everything of one opening, for one selection: Run assigns it whole, so
    // nothing of the last selection's plan or run is left.
    struct RunState {
        std::vector<DeviceRecord> targets;  // in the order they get their addresses
        std::vector<DeviceRecord> lan;      // every appliance listed
        std::string adapter;
        ops::BatchChecks checks;  // this PC's addresses; the last host check's result, until the input changes
        ops::BatchInput input;    // what the plan was made from
        ops::BatchPlan plan;
        Line planLine;
        Phase phase = Phase::Editing;
        std::unique_ptr<ops::CBatchRun> batch;  // from 开始 on
        RequestId awaited = 0;
        bool cancelling = false;
        Line runLine;
    };
    Controls ui_;
    RunState run_;
    CAddressEditors editors_;
    CMessageBox box_;
    // Outlives the runs, rising with every opening and every check: a host
    // check of an earlier run or input is ignored.
    unsigned probeGeneration_ = 0;
};

}  // namespace fendrel
