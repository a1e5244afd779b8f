// CMessageBoxBase: the message box's window (skin window 206, 372 x 152) for
// the two dialogs that show it, CMessageBox and CWifiApplyDlg. It binds the
// window's controls, places it centred on its owner (or in the work area),
// shows its three lines and its two result panels, and ends a run by posting
// WM_MESSAGE_BOX_CLOSED to the owner (wParam 1 after a confirmation, 0
// otherwise). The window is kept between runs.
#pragma once

#include <string>

#include "dialogs/MessageBoxForm.h"
#include "res/resource.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class CMessageBoxBase : public CDialogBase {
public:
    enum { IDD = IDD_MESSAGEBOX };
    CMessageBoxBase() { KeepWindow(); }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

    // Hides the panels and shows `text` as a plain line (MessageLines::Add).
    void AddLine(const std::wstring& text, bool append);
    // The success or failure panel with `text`, its link right after it.
    void ShowResultPanel(bool success, const std::wstring& text);

protected:
    int DialogId() const override { return IDD; }
    // A run has begun: the box is bound and placed. `init` is the run's.
    virtual void OnOpen(LPARAM init) = 0;
    virtual void OnCommand(int id) = 0;
    // The run is over (the window hidden or gone): its timers end here.
    virtual void OnEnded() {}
    // Tells the owner and ends the run with `id`.
    void Close(int id, bool confirmed);
    // "确定" shown; false when the skin has none.
    bool ShowOk();
    // The box's ways out: "关闭" and the frame's close button.
    void SetClosable(bool closable);

    struct Controls {
        QuorUI::CQuorUIBase* successPanel = nullptr;
        QuorUI::CQuorUIBase* successMessage = nullptr;
        QuorUI::CQuorUIBase* successLink = nullptr;
        QuorUI::CQuorUIBase* failedPanel = nullptr;
        QuorUI::CQuorUIBase* failedMessage = nullptr;
        QuorUI::CQuorUIBase* failedLink = nullptr;
        QuorUI::CQuorUIBase* info[3] = {};
        QuorUI::CQuorUIBase* close = nullptr;
        QuorUI::CQuorUIBase* ok = nullptr;
    };
    Controls ui_;

private:
    void Open(LPARAM init);
    void ShowLines();

    MessageLines lines_;
};

}  // namespace fendrel
