// The program's start: single instance, log, skin, fonts, then the main
// window modally until it closes.
#pragma once

#include <windows.h>

#include <functional>

namespace QuorUI {
class CSkinManager;
}

namespace fendrel {

inline constexpr wchar_t kInstanceMutexName[] = L"Local\\8166998A-5010-4EA8-B0A7-D4B9AA650926";
// The running instance's main window carries this property, by which a
// second start finds it; the second start then sends it the message
// InstanceActivateMessage() and the window comes to the front (restored when
// minimised).
inline constexpr wchar_t kInstanceWindowProperty[] = L"Fendrel.MainWindow.8166998A";
UINT InstanceActivateMessage();

// The module object: the executable's instance handle for the dialog base
// and the resources.
class CAppModule {
public:
    void Init(HINSTANCE instance) { instance_ = instance; }
    void Term() { instance_ = nullptr; }
    HINSTANCE Instance() const { return instance_; }

private:
    HINSTANCE instance_ = nullptr;
};

extern CAppModule _Module;

// The skin every window of the program applies; null before the start-up
// loads it and after the tear-down.
QuorUI::CSkinManager* AppSkin();
// Makes `skin` the program's skin until the scope ends: for test programs
// that open the program's dialogs without its start-up.
class ScopedAppSkin {
public:
    explicit ScopedAppSkin(QuorUI::CSkinManager* skin);
    ~ScopedAppSkin();
    ScopedAppSkin(const ScopedAppSkin&) = delete;
    ScopedAppSkin& operator=(const ScopedAppSkin&) = delete;

private:
    QuorUI::CSkinManager* previous_;
};

// Runs the start-up, calls `runMain` (which shows the main window modally
// and returns its result) and tears down. Returns the process's exit code:
// 1 when another instance runs (whose window it brings to the front first).
int RunApplication(HINSTANCE instance, const std::function<int()>& runMain);

}  // namespace fendrel
