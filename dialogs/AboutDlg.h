// CAboutDlg: the product name and version, the company and the copyright
// from the executable's own version resource, and a link to the maker's home
// page. The user can drag it from anywhere in its body.
#pragma once

#include <string>

#include "res/resource.h"
#include "shell/DialogBase.h"

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel {

class CAboutDlg : public SimpleDialogImpl<CAboutDlg> {
public:
    enum { IDD = IDD_ABOUT };
    CAboutDlg() { KeepWindow(); }

    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

private:
    void OnInitDialog();
    void OnControlPressed(WPARAM id, LPARAM point);

    std::wstring modulePath_;
    unsigned languageId_ = 1033;
    QuorUI::CQuorUIBase* clientVersion_ = nullptr;
    QuorUI::CQuorUIBase* companyName_ = nullptr;
    QuorUI::CQuorUIBase* copyright_ = nullptr;
};

}  // namespace fendrel
