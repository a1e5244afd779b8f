#include "dialogs/LocalControlDlg.h"

#include <algorithm>
#include <cstring>
#include "shell/AppTexts.h"

#include "device/ops/Operations.h"
#include "dialogs/DialogControls.h"
#include "dialogs/LocalControlForm.h"
#include "dialogs/MessageBox.h"
#include "runtime/Log.h"
#include "runtime/win/Handles.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/core/WindowShadow.h"

namespace fendrel {

bool LocalControlDlg::Open(QuorUI::CQuorWnd& root) {
    QuorUI::CControlBinder bind = BeginOpen(root, kLocalControlTitle, localctrl::kPanel.name, L"localctrlwin");
    result_ = bind.Get(localctrl::kResult.name);
    if (!bind.Complete()) return false;

    Place();

    run_ = RunState{};
    Show();
    run_.query = Send(ops::LocalControl(record_));
    if (run_.query == 0) ShowResult(Tr(kLocalControlFailed));
    return true;
}

void LocalControlDlg::Show() {
    ShowText(result_, run_.resultShown, run_.result);
}

void LocalControlDlg::ShowResult(const std::wstring& text) {
    run_.resultShown = true;
    run_.result = text;
    Show();
}

void LocalControlDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.query) return;
    const LocalControlInfo info = ops::ReadLocalControl(result);
    if (!info.available()) {
        ShowResult(Tr(kLocalControlFailed));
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
    // The client is the one installed beside Fendrel.exe, named in full:
    // never one found in the current folder (a list file's folder on a USB
    // stick or a share, where anybody may have put a program of that name).
    wchar_t self[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring client = n > 0 && n < MAX_PATH ? std::wstring(self, n) : std::wstring();
    const std::size_t slash = client.find_last_of(L"\\/");
    client = slash == std::wstring::npos ? std::wstring() : client.substr(0, slash + 1) + kLocalClientFile;

    HANDLE opened = nullptr;
    const sys::win::KernelHandle token(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &opened) ? opened
                                                                                                         : nullptr);
    std::wstring line(commandLine.begin(), commandLine.end());  // ASCII: checked when it was built
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process{};
    const BOOL started = !client.empty() && CreateProcessAsUserW(token.Get(), client.c_str(), line.data(), nullptr, nullptr,
                                                                 FALSE, 0, nullptr, nullptr, &startup, &process);
    const DWORD error = started ? 0 : GetLastError();
    // Nothing waits for the client: its handles (null unless it started) are
    // closed on the way out.
    const sys::win::KernelHandle thread(process.hThread), child(process.hProcess);
    theLogger.Print(started ? LogLevel::Info : LogLevel::Error, "local control client %s (error %lu)",
                    started ? "started" : "did not start", static_cast<unsigned long>(error));
    if (started) return;
    // The technician waits for a remote-control window: say why none comes.
    CMessageBox box;
    box.Show(Window(), PlainMessage{LocalClientFailedText(client)});
}

}  // namespace fendrel
