// CMainDlg as a Windows program's main window: it opens where and as large
// as it last closed (state.ini, runtime/UserState.h, brought back onto the
// screens there are now), a second start of the program brings it to the
// front, and a copy or an export says in the tool row what it did.
#include <windows.h>

#include "mainwnd/MainDlg.h"

#include "mainwnd/MainDlgShared.h"
#include "mainwnd/MainPlacement.h"
#include "runtime/Log.h"
#include "runtime/UserState.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"

namespace fendrel {

using namespace mainwnd;

namespace {

// How long a copy's or an export's status text shows.
constexpr UINT kStatusMs = 6000;
// The caption's height: what must lie on a screen to take the window back.
constexpr int kCaptionHeight = 32;

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM out) {
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    auto& areas = *reinterpret_cast<std::vector<QuorUI::UIRect>*>(out);
    const QuorUI::UIRect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    // The primary screen first: a window that fits nowhere goes there.
    if (info.dwFlags & MONITORINFOF_PRIMARY) {
        areas.insert(areas.begin(), work);
    } else {
        areas.push_back(work);
    }
    return TRUE;
}

std::vector<QuorUI::UIRect> WorkAreas() {
    std::vector<QuorUI::UIRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, &AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

}  // namespace

void CMainDlg::PlaceAtStart(const UserState& state) {
    HWND window = Window();
    const auto saved = ReadMainPlacement(state);
    if (!saved) {
        CenterWindow();
        NoteNormalRect();
        return;
    }
    const QuorUI::UISize minimum{root_ != nullptr ? root_->GetMinWidth() : 0,
                                 root_ != nullptr ? root_->GetMinHeight() : 0};
    const QuorUI::UIRect r = BringOnScreen(ClampToMinimum(saved->rect, minimum), WorkAreas(), minimum, kCaptionHeight);
    SetWindowPos(window, nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    NoteNormalRect();
    // Maximised over the screen it was restored to; restore returns there.
    QuorUI::CUIWnd* skinned = QuorUI::CUIWnd::FromHandle(window);
    if (saved->maximised && skinned != nullptr) skinned->ToolkitMaximise();
}

void CMainDlg::NoteNormalRect() {
    HWND window = Window();
    if (window == nullptr || IsIconic(window)) return;
    const QuorUI::CUIWnd* skinned = QuorUI::CUIWnd::FromHandle(window);
    if (skinned != nullptr && skinned->Placement().State() != QuorUI::WindowState::Normal) return;
    RECT r{};
    if (GetWindowRect(window, &r)) normalRect_ = {r.left, r.top, r.right, r.bottom};
}

void CMainDlg::SaveState() const {
    UserState state = UserState::Load();
    if (!normalRect_.IsEmpty()) {
        const QuorUI::CUIWnd* skinned = QuorUI::CUIWnd::FromHandle(Window());
        WriteMainPlacement(state, {normalRect_, skinned != nullptr && skinned->Placement().IsMaximised()});
    }
    WriteAutoRefresh(state, autoRefresh_);
    WriteAdapterView(state, view_);
    if (!state.Save()) theLogger.Print(LogLevel::Warning, "state not saved: %s", UserState::DefaultPath().c_str());
}

void CMainDlg::BringToFront() {
    HWND window = Window();
    theLogger.Print(LogLevel::Info, "started again: the window to the front");
    // Through the system command, as the taskbar restores it: the window
    // layer brings its shadow and maximised state back with it.
    if (IsIconic(window)) SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
    // A dialog open over the window takes the activation, as a click on the
    // taskbar would give it.
    HWND target = GetLastActivePopup(window);
    if (target == nullptr || !IsWindowVisible(target)) target = window;
    SetForegroundWindow(target);
}

void CMainDlg::ShowStatus(const std::wstring& text, const std::wstring& tip) {
    if (status_ == nullptr) return;
    status_->SetText(text);
    status_->SetToolTip(tip.empty() ? text : tip);
    statusShown_ = true;
    // In the searching state's place, which waits until the text goes.
    SetShown(gifPanel_, false);
    SetShown(status_, true);
    SetTimer(Window(), kStatusTimer, kStatusMs, &CMainDlg::OnStatusTimer);
}

void CALLBACK CMainDlg::OnStatusTimer(HWND window, UINT, UINT_PTR id, DWORD) {
    CallbackBarrier<int>("the status text's timer", 0, [&] {
        KillTimer(window, id);
        auto* main = dynamic_cast<CMainDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (main == nullptr) return 0;
        main->statusShown_ = false;
        SetShown(main->status_, false);
        SetShown(main->gifPanel_, main->searching_);
        return 0;
    });
}

}  // namespace fendrel
