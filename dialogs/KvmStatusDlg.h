// The base of the two small KVM dialogs that ask the box once and show its
// answer (the network test, the local control): titled, bound under their
// skin window's panel and placed alike, and closed only by the user (Escape
// or the frame's close button; Enter leaves the answer on screen).
//
//   bool NetTestDlg::Open(QuorUI::CQuorWnd& root) {
//       QuorUI::CControlBinder bind = BeginOpen(root, kNetTestTitle, nettest::kPanel.name, L"nettestwin");
//       ui_ = Controls{bind.Get(nettest::kResultLan.name), ...};
//       if (!bind.Complete()) return false;
//       Place();
//       ... send the request ...
//   }
#pragma once

#include "shell/DeviceDialog.h"
#include "ui/core/ControlLookup.h"

namespace fendrel {

class CKvmStatusDlg : public CDeviceDialog {
protected:
    // Titles the window with the text `titleKey` and gives the binder of
    // the controls under the control `panel` (`window` names them in the log).
    QuorUI::CControlBinder BeginOpen(QuorUI::CQuorWnd& root, const char* titleKey, const wchar_t* panel,
                                     const wchar_t* window);
    // The first opening centred, later ones over the owner; the focus to the window.
    void Place();
    BOOL OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
};

}  // namespace fendrel
