#include "shell/SlowMessageLog.h"

#include <windows.h>

#include "device/DeviceJobs.h"
#include "runtime/Log.h"
#include "ui/core/StallMeter.h"
#include "ui/core/UIWnd.h"

namespace fendrel {

namespace {

// The skin id of the window a message was for, or of the skinned window it
// lies in; -1 when there is none (any more).
int SkinIdOf(HWND window) {
    // The window may have been destroyed while its message was handled, so each handle is checked
    // before it is used. For an owned popup GetParent gives the owner, and the climb goes on
    // there.
    for (HWND w = window; w != nullptr && IsWindow(w); w = GetParent(w)) {
        if (QuorUI::CUIWnd* ui = QuorUI::CUIWnd::FromHandle(w)) return ui->TemplateId();
    }
    return -1;
}

void LogStall(const QuorUI::CStallMeter::Stall& stall) {
    HWND window = static_cast<HWND>(const_cast<void*>(stall.window));
    // An id that came with the stall wins; the climb is made only when that id is negative.
    const int skinId = stall.skinId >= 0 ? stall.skinId : SkinIdOf(window);
    const char* name = WindowMessageName(stall.message);
    // The question mark stays when no skin id is found.
    char id[16] = "?";
    if (skinId >= 0) wsprintfA(id, "%d", skinId);
    theLogger.Print(LogLevel::Warning, "slow message: %s (0x%04X) in window %s took %.1f ms", name ? name : "message",
                    stall.message, id, stall.ms);
}

}  // namespace

CSlowMessageLog::CSlowMessageLog(int thresholdMs) {
    // No meter is made, so meter_ stays null and the destructor does nothing.
    if (thresholdMs <= 0) return;
    meter_ = std::make_unique<QuorUI::CStallMeter>(thresholdMs, &LogStall);
    QuorUI::CStallMeter::Install(meter_.get());
    theLogger.Print(LogLevel::Info, "logging window messages slower than %d ms", thresholdMs);
}

CSlowMessageLog::~CSlowMessageLog() {
    // Another meter may have been installed since; that one is left in place. This runs before
    // meter_ is destroyed, so no pointer to a dead meter stays installed.
    if (meter_ && QuorUI::CStallMeter::Installed() == meter_.get()) QuorUI::CStallMeter::Install(nullptr);
}

const char* WindowMessageName(unsigned message) {
    static const struct {
        unsigned message;
        const char* name;
    } names[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_KILLFOCUS, "WM_KILLFOCUS"},
        {WM_PAINT, "WM_PAINT"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_ERASEBKGND, "WM_ERASEBKGND"},
        {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
        {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"},
        {WM_SETCURSOR, "WM_SETCURSOR"},
        {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
        {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_NCCREATE, "WM_NCCREATE"},
        {WM_NCDESTROY, "WM_NCDESTROY"},
        {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
        {WM_NCHITTEST, "WM_NCHITTEST"},
        {WM_NCPAINT, "WM_NCPAINT"},
        {WM_NCACTIVATE, "WM_NCACTIVATE"},
        {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"},
        {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
        {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"},
        {WM_KEYDOWN, "WM_KEYDOWN"},
        {WM_KEYUP, "WM_KEYUP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_INITDIALOG, "WM_INITDIALOG"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_TIMER, "WM_TIMER"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
        {WM_LBUTTONUP, "WM_LBUTTONUP"},
        {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"},
        {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
        {WM_RBUTTONUP, "WM_RBUTTONUP"},
        {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"},
        {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
        {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
        {WM_DEVICE_JOB_DONE, "WM_DEVICE_JOB_DONE"},
        {WM_REFRESH_DEVICES, "WM_REFRESH_DEVICES"},
        {WM_DIAGNOSIS_STATE, "WM_DIAGNOSIS_STATE"},
        {WM_ADAPTERS_READY, "WM_ADAPTERS_READY"},
        {WM_DIAGNOSIS_DONE, "WM_DIAGNOSIS_DONE"},
        {WM_MESSAGE_BOX_CLOSED, "WM_MESSAGE_BOX_CLOSED"},
    };
    for (const auto& n : names) {
        if (n.message == message) return n.name;
    }
    return nullptr;
}

}  // namespace fendrel
