// Fendrel.exe's entry point. The main window object is process-wide: it is
// constructed before the entry point runs and destroyed after it returns.
#include <windows.h>

#include "device/ServerManager.h"
#include "mainwnd/MainDlg.h"
#include "shell/App.h"

namespace {
fendrel::CMainDlg theMainDlg;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    CServerManager::ApplyTestTimings();
    return fendrel::RunApplication(instance, [] { return theMainDlg.RunModal(GetActiveWindow()); });
}
