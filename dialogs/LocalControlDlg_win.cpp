#include "dialogs/LocalControlDlg.h"

#include <algorithm>
#include <cstring>

#include "device/DeviceJobs.h"
#include "device/ServerManager.h"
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

BOOL LocalControlDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog(reinterpret_cast<const DeviceRecord*>(lparam));
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == IDCANCEL) CloseDialog(IDCANCEL);
            return TRUE;
        case WM_DEVICE_JOB_DONE:
            if (job_.Take(wparam)) OnResult(lparam);
            return TRUE;
        default:
            return FALSE;
    }
}

void LocalControlDlg::OnInitDialog(const DeviceRecord* record) {
    HWND window = Window();
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr) return;
    SetWindowTextW(window, kLocalControlTitle);
    QuorUI::CControlBinder bind(QuorUI::FindDescendant(root, localctrl::kPanel), L"localctrlwin");
    result_ = bind.Get(localctrl::kResult);

    PlaceOverParent(kWidth, kFirstHeight, kHeight);
    SetFocus(window);

    record_ = record != nullptr ? *record : DeviceRecord{};
    if (!job_.Post(window, JobLocalControlInfo, record_)) ShowResult(kLocalControlFailed);
}

void LocalControlDlg::ShowResult(const std::wstring& text) {
    ShowText(result_, true, text);
}

void LocalControlDlg::OnResult(LPARAM lparam) {
    const JobResultCopy copy = copyJobResult(JobLocalControlInfo, lparam);
    std::uint8_t bytes[kLocalControlInfoSize] = {};
    std::memcpy(bytes, copy.bytes.data(), std::min(copy.bytes.size(), sizeof bytes));
    const LocalControlInfo info = readLocalControlInfo(bytes);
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
