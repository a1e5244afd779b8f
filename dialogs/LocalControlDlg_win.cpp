#include "dialogs/LocalControlDlg.h"

#include <algorithm>
#include <cstring>

#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/LocalControlForm.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

namespace fendrel {

namespace {
constexpr int kWidth = 320;
constexpr int kFirstHeight = 140;
constexpr int kHeight = 110;
}  // namespace

BOOL LocalControlDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    if (message != WM_COMMAND) return FALSE;
    if (LOWORD(wparam) == IDCANCEL) CloseDialog(IDCANCEL);
    return TRUE;
}

bool LocalControlDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    SetWindowTextW(window, kLocalControlTitle);
    QuorUI::CControlBinder bind(QuorUI::FindDescendant(&root, localctrl::kPanel), L"localctrlwin");
    result_ = bind.Get(localctrl::kResult);
    if (!bind.Complete()) return false;

    PlaceOverParent(kWidth, kFirstHeight, kHeight);
    SetFocus(window);

    query_ = Send(ops::LocalControl(record_));
    if (query_ == 0) ShowResult(kLocalControlFailed);
    return true;
}

void LocalControlDlg::ShowResult(const std::wstring& text) {
    ShowText(result_, true, text);
}

void LocalControlDlg::OnExchange(ExchangeResult& result) {
    if (result.id != query_) return;
    const LocalControlInfo info = ops::ReadLocalControl(result);
    if (!info.available()) {
        ShowResult(kLocalControlFailed);
        return;
    }
    ShowResult(LocalControlStatus(info));
    const std::optional<std::string> line = LocalClientCommandLine(record_, info);
    if (!line) {
        theLogger.Print(LogLevel::Warning,
                        "local control: the appliance's values do not fit the client's command line");
        return;
    }
    StartLocalClient(*line);
}

void LocalControlDlg::StartLocalClient(const std::string& commandLine) {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token)) token = nullptr;
    std::string line = commandLine;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessAsUserA(token, nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                              &startup, &process);
    if (started) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    theLogger.Print(LogLevel::Info, "local control client %s", started ? "started" : "did not start");
    if (token != nullptr) CloseHandle(token);
}

}  // namespace fendrel
