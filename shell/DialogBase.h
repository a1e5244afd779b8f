// The base of every window of the program: an OS dialog created from a
// placeholder template (no controls; the skin draws everything), run modally
// in a private message loop whose filter gives keyboard and mouse messages to
// the dialog navigation, so Enter and Escape issue commands 1 and 2. Dialogs
// open further dialogs the same way, so modality nests.
//
//   class CAboutDlg : public SimpleDialogImpl<CAboutDlg> {
//   public:
//       enum { IDD = IDD_ABOUT };
//       BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&) override;
//   };
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "device/ExchangeEngine.h"
#include "runtime/CallbackBarrier.h"
#include "shell/MessageLoop.h"
#include "ui/core/Signals.h"

namespace QuorUI {
class CQuorWnd;
}

namespace fendrel {

class CDialogBase : public CMessageFilter, public sigslot::has_slots<> {
public:
    CDialogBase() = default;
    ~CDialogBase() override;
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;

    // The dialog's messages; true when handled, with the result in `result`.
    // WM_INITDIALOG's lParam is the value given to CreateModeless/RunModal.
    virtual BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) = 0;
    virtual DLGPROC GetDialogProc();
    // Called after the window received its last message.
    virtual void OnFinalMessage(HWND /*window*/) {}

    // Creates the dialog from its template with the executable's instance;
    // its WM_INITDIALOG receives `init`. Null when it cannot be created.
    HWND CreateModeless(HWND parent, LPARAM init = 0);
    // Shows the dialog over `parent` (disabled meanwhile; the desktop when
    // null) and runs a private loop until CloseDialog; returns resultCode.
    int RunModal(HWND parent = nullptr, LPARAM init = 0);
    // Ends this dialog's own modal run with `result`. A run nested inside it
    // (a message box over it) keeps running; this run ends as soon as the
    // nested one has returned.
    void CloseDialog(int result);
    // Centres over the owner, or without one in the work area of the
    // nearest monitor; kept inside that work area either way.
    void CenterWindow(HWND owner = nullptr);
    // The placement of the small operation dialogs: first `width` x
    // `firstHeight` centred in the work area, then `width` x `height` at the
    // parent's top left + (16, 22), or without a parent centred on the
    // screen. A dialog's shadow is drawn once, when the window shows (the
    // skin layer places it at the window's final place then).
    void PlaceOverParent(int width, int firstHeight, int height);
    // Skins the dialog with the program's skin (its template DialogId());
    // the skin window's root, or null (logged) when that failed.
    QuorUI::CQuorWnd* ApplyAppSkin();
    // The window this dialog was opened over; null for the desktop.
    HWND Parent() const { return parent_; }
    // A kept window (KeepWindow) made ahead of its first run, hidden, one
    // piece a call, for idle ticks: the OS window; its skin, laid out at
    // OpeningSize; its shadow and tooltip windows. Its first run then skips
    // what a later run skips, and builds no controls again. True while
    // pieces are left; false at once for a window a run has made already,
    // one that is running, or one that is not kept.
    bool PrepareStep(HWND parent);

    // Key presses go to the keyboard rules of the skinned window they are
    // for (Tab, Enter, Escape, arrows in radio groups, access keys); the
    // rest is dispatched as usual.
    BOOL PreTranslateMessage(MSG* msg) override;

    HWND Window() const { return window_; }
    int resultCode = 0;

    // Device exchanges the window asked for. Each goes through the engine
    // of the current adapter; its result arrives as WM_DEVICE_JOB_DONE with
    // the request's id and is handed to OnExchange on this thread. What the
    // window asked is cancelled when it closes: nothing of it reaches
    // another window, and nothing holds the port after it.
    RequestId Send(const ExchangeRequest& request);
    // The same through the engine of the adapter at `localAddress`.
    RequestId Send(const ExchangeRequest& request, const std::string& localAddress);
    bool Awaiting(RequestId id) const { return id != 0 && exchanges_ && exchanges_->Waiting(id); }
    void CancelExchanges();

protected:
    // From now on the dialog's window is made on its first run and hidden,
    // not destroyed, when a run ends (it goes with this object). Each later
    // run builds the skin's controls anew from the template, so nothing a
    // run showed survives into the next one, and handles WM_INITDIALOG
    // again, before the window is shown: its first paint is the new run's.
    void KeepWindow() { keep_ = true; }
    virtual int DialogId() const = 0;
    // The window's size once placed, given to the window before the skin
    // lays its controls out, so that the first opening lays them out once
    // (a dialog with many edits paid 20-30 ms for the second layout). Zero
    // leaves the window as its template made it.
    virtual SIZE OpeningSize() const { return SIZE{0, 0}; }
    // A result of one of this window's requests (taken once, by id).
    virtual void OnExchange(ExchangeResult& /*result*/) {}

private:
    // The kept window made ready for a new run (KeepWindow).
    HWND Reopen(HWND parent, LPARAM init);
    static INT_PTR CALLBACK StaticDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    INT_PTR DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

    std::unique_ptr<CExchangeClient> exchanges_;

    HWND window_ = nullptr;
    HWND parent_ = nullptr;
    LPARAM init_ = 0;
    bool closed_ = false;
    bool keep_ = false;
    bool running_ = false;  // inside RunModal
    int prepared_ = 0;      // the pieces of PrepareStep done (3: no more to do)
    bool preparing_ = false;  // the window being made ahead: its WM_INITDIALOG is not a run's
    bool fresh_ = false;      // skinned ahead and never run: its controls are new
};

template <class T>
class SimpleDialogImpl : public CDialogBase {
protected:
    int DialogId() const override { return T::IDD; }
};

}  // namespace fendrel
