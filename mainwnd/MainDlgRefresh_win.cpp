// CMainDlg's background work between discoveries: the automatic refresh
// (a timer armed when a discovery ends, paused while a dialog is open) and
// the warm-up that prepares the dialogs' first openings.
#include <windows.h>

#include "mainwnd/MainDlg.h"

#include <algorithm>

#include "mainwnd/MainDlgShared.h"
#include "mainwnd/NicThread.h"
#include "res/resource.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorEdit.h"
#include "ui/controls/QuorGif.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"

namespace fendrel {

using namespace mainwnd;

namespace {

// A refresh that finds a dialog open tries again this soon after.
constexpr UINT kBusyRetryMs = 1000;
// The warm-up's timer (its own procedure: the window layer keeps the
// window's WM_TIMER for its controls).
constexpr UINT_PTR kWarmUpTimer = 0x5750;
// What the first paint left out, a piece a tick.
constexpr UINT_PTR kAfterFirstPaintTimer = 0x5746;
CMainDlg* g_warmUpOwner = nullptr;

}  // namespace

// --- automatic refresh ---

void CMainDlg::SetAutoRefresh(bool on) {
    autoRefresh_ = on;
    if (auto* box = dynamic_cast<QuorUI::CQuorButton*>(autoRefreshBox_); box != nullptr && box->IsChecked() != on) {
        box->SetChecked(on);
    }
    theLogger.Print(LogLevel::Info, "auto refresh %s every %d s", on ? "on" : "off", autoRefreshSeconds_);
    if (!on) {
        KillTimer(Window(), kAutoRefreshTimer);
    } else if (!Discovering() && !listedView_.empty()) {
        // Switched on after a discovery: the next one an interval after it.
        ArmAutoRefresh(autoRefreshSeconds_ * 1000);
    }
}

void CMainDlg::ArmAutoRefresh(int delayMs) {
    if (SetTimer(Window(), kAutoRefreshTimer, static_cast<UINT>(delayMs), &CMainDlg::OnAutoRefreshTimer) == 0) {
        theLogger.Print(LogLevel::Error, "auto refresh: SetTimer failed %lu", GetLastError());
    }
}

void CALLBACK CMainDlg::OnAutoRefreshTimer(HWND window, UINT, UINT_PTR, DWORD) {
    CallbackBarrier<int>("the automatic refresh timer", 0, [&] {
        KillTimer(window, kAutoRefreshTimer);
        auto* main = dynamic_cast<CMainDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (main != nullptr) main->OnAutoRefresh();
        return 0;
    });
}

bool CMainDlg::Busy() const {
    // A modal dialog (ours or the system's) disables this window while it runs.
    if (!IsWindowEnabled(Window()) || menuOpen_) return true;
    return nicDlg_.Window() != nullptr && IsWindowVisible(nicDlg_.Window());
}

void CMainDlg::OnAutoRefresh() {
    if (!autoRefresh_ || Discovering()) return;
    if (Busy()) {
        // Paused while the technician works in a dialog; resumed soon after.
        ArmAutoRefresh(kBusyRetryMs);
        return;
    }
    BeginDiscovery(true);
}

// --- what the first paint left out ---

void CMainDlg::StartAfterFirstPaint() {
    // A timer's tick comes after the paint.
    SetTimer(Window(), kAfterFirstPaintTimer, USER_TIMER_MINIMUM, &CMainDlg::AfterFirstPaintTick);
}

void CALLBACK CMainDlg::AfterFirstPaintTick(HWND window, UINT, UINT_PTR id, DWORD) {
    CallbackBarrier("the start-up's timer", [&] {
        auto* self = dynamic_cast<CMainDlg*>(reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER)));
        if (self == nullptr) {
            KillTimer(window, id);
            return;
        }
        switch (self->afterFirstPaint_++) {
            case 0:
                // The start-up's discovery waits for the adapters.
                if (!(new CNicThread(static_cast<void*>(window)))->Start())
                    theLogger.Print(LogLevel::Error, "adapters: the look-up thread could not be started");
                break;
            case 1:
                // The searching state's animation, decoded before that state
                // first shows rather than in its paint.
                if (auto* gif = dynamic_cast<QuorUI::CQuorGif*>(FindNamed(self->root_, L"found_gif")))
                    gif->PrepareFrames();
                break;
            case 2:
                QuorUI::CompleteDeferredSkin(window);
                break;
            case 3:
                if (self->search_ != nullptr) self->search_->EnsureTextService();
                break;
            default:
                KillTimer(window, id);
                break;
        }
    });
}

// --- the warm-up ---

void CMainDlg::StartWarmUp() {
    QuorUI::CSkinManager* skin = AppSkin();
    if (warmUpStarted_ || skin == nullptr) return;
    warmUpStarted_ = true;
    g_warmUpOwner = this;
    // The dialogs a technician opens first come first.
    warmUp_ = std::make_unique<QuorUI::CSkinWarmUp>(
        *skin,
        std::vector<std::wstring>{std::to_wstring(CSettingDlg::IDD), std::to_wstring(CProvisionDlg::IDD),
                                  std::to_wstring(CMessageBox::IDD), std::to_wstring(CDiagnoseDlg::IDD),
                                  std::to_wstring(NetTestDlg::IDD), std::to_wstring(LocalControlDlg::IDD),
                                  std::to_wstring(CAboutDlg::IDD), std::to_wstring(IDD_RESET),
                                  std::to_wstring(CBatchDlg::IDD)},
        Window());
    // Their windows after, in the same order: the dialogs kept for the
    // window's life, made now if they are made on first use.
    if (!provision_) provision_ = std::make_unique<CProvisionDlg>();
    if (!box_) box_ = std::make_unique<CMessageBox>();
    if (!netTest_) netTest_ = std::make_unique<NetTestDlg>();
    if (!localControl_) localControl_ = std::make_unique<LocalControlDlg>();
    if (!batch_) batch_ = std::make_unique<CBatchDlg>();
    preparedDialogs_ = {setting_.get(), provision_.get(), box_.get(),          diagnose_.get(),
                        netTest_.get(), localControl_.get(), about_.get(), batch_.get()};
    preparing_ = 0;
    warmUpStart_ = GetTickCount64();
    // A timer's tick comes after input and paints: the work waits for both.
    SetTimer(Window(), kWarmUpTimer, USER_TIMER_MINIMUM, &CMainDlg::WarmUpTick);
}

void CALLBACK CMainDlg::WarmUpTick(HWND window, UINT, UINT_PTR id, DWORD) {
    CallbackBarrier("the warm-up's timer", [&] {
        CMainDlg* self = g_warmUpOwner;
        if (self == nullptr || !self->warmUp_) {
            KillTimer(window, id);
            return;
        }
        // Each tick well under the longest message the UI allows itself. The
        // tick runs in the timer's own procedure, past the window procedure's
        // slow-message log: its longest is logged here instead.
        const ULONGLONG start = GetTickCount64();
        if (!self->warmUp_->Done()) {
            self->warmUp_->Step(15.0);
        } else if (self->preparing_ < self->preparedDialogs_.size()) {
            // Then the dialogs' windows, one piece a tick.
            CDialogBase* dialog = self->preparedDialogs_[self->preparing_];
            if (dialog == nullptr || !dialog->PrepareStep(window)) ++self->preparing_;
        }
        const bool more = !self->warmUp_->Done() || self->preparing_ < self->preparedDialogs_.size();
        const ULONGLONG now = GetTickCount64();
        self->warmUpLongest_ = std::max(self->warmUpLongest_, now - start);
        ++self->warmUpTicks_;
        if (!more) {
            KillTimer(window, id);
            theLogger.Print(LogLevel::Info,
                            "dialogs prepared for their first opening: %llu ms, %d ticks, the longest %llu ms",
                            now - self->warmUpStart_, self->warmUpTicks_, self->warmUpLongest_);
            self->warmUp_.reset();
        }
    });
}

void CMainDlg::StopWarmUp() {
    KillTimer(Window(), kWarmUpTimer);
    warmUp_.reset();
    if (g_warmUpOwner == this) g_warmUpOwner = nullptr;
}

}  // namespace fendrel
