#include "shell/App.h"

#include <clocale>
#include <memory>
#include <string>
#include <thread>

#include "runtime/ConfigIni.h"
#include "runtime/Log.h"
#include "runtime/Texts.h"
#include "shell/Fonts.h"
#include "shell/SlowMessageLog.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/Image.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

CAppModule _Module;

namespace {

QuorUI::CSkinManager* g_skin = nullptr;

// The temporary folder as the system reports it (with its trailing
// separator) followed by the log folder's name.
std::string LogFolder() {
    wchar_t temp[520] = {};
    const DWORD n = GetTempPathW(520, temp);
    std::wstring folder(temp, n < 520 ? n : 0);
    folder += L"Fendrel_Log";
    return QuorUI::WideToUtf8(folder);
}

BOOL CALLBACK FindMarkedWindow(HWND window, LPARAM found) {
    if (GetPropW(window, kInstanceWindowProperty) == nullptr) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// A second start: the running instance's window to the front. It may still
// be starting (the mutex comes first), so it is looked for a few seconds.
void BringRunningInstanceForward() {
    constexpr int kWaitMs = 5000;
    constexpr int kStepMs = 100;
    for (int waited = 0; waited <= kWaitMs; waited += kStepMs) {
        HWND found = nullptr;
        EnumWindows(&FindMarkedWindow, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr) {
            // The foreground goes to the running window: this process, which
            // the user just started, may hand it on.
            DWORD process = 0;
            GetWindowThreadProcessId(found, &process);
            AllowSetForegroundWindow(process);
            SendMessageTimeoutW(found, InstanceActivateMessage(), 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
            return;
        }
        Sleep(kStepMs);
    }
}

}  // namespace

UINT InstanceActivateMessage() {
    static const UINT message = RegisterWindowMessageW(L"Fendrel.ActivateInstance.8166998A");
    return message;
}

QuorUI::CSkinManager* AppSkin() {
    return g_skin;
}

ScopedAppSkin::ScopedAppSkin(QuorUI::CSkinManager* skin) : previous_(g_skin) {
    g_skin = skin;
}
ScopedAppSkin::~ScopedAppSkin() {
    g_skin = previous_;
}

int RunApplication(HINSTANCE instance, const std::function<int()>& runMain) {
    _Module.Init(instance);

    // Held until the process ends; a second instance brings the first
    // one's window to the front and leaves (without a log).
    HANDLE mutex = CreateMutexW(nullptr, TRUE, kInstanceMutexName);
    if (mutex == nullptr) return 1;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        BringRunningInstanceForward();
        return 1;
    }

    // The imaging libraries' start-up, beside the rest of it.
    std::thread decoder(&QuorUI::WarmUpImageDecoder);
    struct Joined {
        std::thread& thread;
        ~Joined() { thread.join(); }
    } joined{decoder};

    theLogger.SetDirectory(LogFolder());
    if (!theLogger.Open("Fendrel")) {
        // Said where the lines go now: the debugger's output.
        theLogger.Print(LogLevel::Error, "log: no file could be made in %s", LogFolder().c_str());
    }
    std::setlocale(LC_ALL, "");

    theLogger.Print(LogLevel::Info, "load ui");
    QuorUI::CControlFactory factory;
    QuorUI::RegisterStandardControls(factory);
    QuorUI::RegisterWindowClasses(factory);
    auto skin = std::make_unique<QuorUI::CSkinManager>();
    skin->SetObjectFactory(&factory);
    // One language for the skin's texts and the program's: config.ini's
    // [MAIN] LANGUAGE (auto, zh-CN or en), else the user's UI language.
    const texts::Language language =
        texts::choose(ConfigIni::BesideProgram().Text("MAIN", "LANGUAGE"), texts::systemLanguageIsChinese());
    texts::select(language);
    skin->SetLanguageChoice(language == texts::Language::English ? QuorUI::SkinLanguageChoice::English
                                                                 : QuorUI::SkinLanguageChoice::Chinese);
    // A missing or bad package leaves the windows unskinned: say so, and go on.
    if (!skin->LoadFromResource(instance, L"SKIN", 219)) theLogger.Print(LogLevel::Error, "load skin failed");
    g_skin = skin.get();

    theLogger.Print(LogLevel::Info, "init fonts");
    SetupFonts(*skin);
    // After the start-up's first two lines, which support reads first.
    theLogger.Print(LogLevel::Info, "language %s", texts::code(language));

    // config.ini's diagnostic of slow messages, for the whole run.
    const CSlowMessageLog slowMessages(theLogger.SlowMessageMs());
    const int result = runMain();

    g_skin = nullptr;
    skin->Unload();
    skin.reset();
    _Module.Term();
    return result;
}

}  // namespace fendrel
