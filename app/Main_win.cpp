// Fendrel.exe's entry point. The main window object is process-wide: it is
// constructed before the entry point runs and destroyed after it returns.
#include <windows.h>

#include <cstdlib>

#include "device/ops/Operations.h"
#include "dialogs/DiagnoseDlg.h"
#include "mainwnd/MainDlg.h"
#include "shell/App.h"

namespace {
fendrel::CMainDlg theMainDlg;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    ops::ApplyTestTimings();
    // Tests shorten a diagnosis call's time limit (the environment only,
    // never config.ini).
    if (const char* limit = std::getenv("FENDREL_RPC_CALL_TIMEOUT_MS"))
        fendrel::CDiagnoseDlg::SetCallTimeoutMs(static_cast<int>(std::strtol(limit, nullptr, 10)));
    return fendrel::RunApplication(instance, [] { return theMainDlg.RunModal(GetActiveWindow()); });
}
