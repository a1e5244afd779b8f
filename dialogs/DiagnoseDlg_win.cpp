#include "dialogs/DiagnoseDlg.h"

#include <atomic>
#include "shell/AppTexts.h"

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "dialogs/SkinNames.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Log.h"
#include "runtime/win/ClipboardText.h"
#include "runtime/win/PostedJob.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace fendrel {

namespace {

constexpr int kWidth = 502;
constexpr int kHeight = 302;
enum : int {
    kCmdRetry = diagnose::kRetry.Command(),
    kCmdCopy = diagnose::kCopy.Command(),
    kCmdOk = diagnose::kOk.Command(),
};
enum : WPARAM { kStateStart = 0 };

// What an RPC diagnosis posts as WM_DIAGNOSIS_DONE: its generation, and
// whether its text waits in the handover.
struct DiagnosisDone {
    unsigned generation = 0;
    bool ready = false;
};

std::atomic<int> g_callTimeoutMs{diagnosis::kCallTimeoutMs};

// One RPC diagnosis, off the UI thread: calls the service at `host` and,
// while its generation is still the newest, hands the text over. Nothing
// to post (null) once a newer diagnosis has begun. The handover is shared,
// so that a call still running when the dialog (or the program) goes writes
// into memory it keeps alive.
std::unique_ptr<DiagnosisDone> CallService(unsigned generation, const std::string& host,
                                           const std::shared_ptr<DiagnosisHandover>& handover) {
    std::string text;
    std::string error;
    const bool ok =
        diagnosis::CallDiagnosisService(host, text, &error, diagnosis::kConnectTimeoutMs, g_callTimeoutMs.load());
    auto done = std::make_unique<DiagnosisDone>();
    done->generation = generation;
    done->ready = ok;
    if (!ok) {
        theLogger.Print(LogLevel::Warning, "diagnosis failed: %s", error.c_str());
        // The dialog shows it only while this is still its newest diagnosis.
        if (!handover->Current(generation)) return nullptr;
        return done;
    }
    // A newer diagnosis has begun since: this one's outcome is dropped.
    if (!handover->Deliver(generation, std::move(text))) return nullptr;
    return done;
}
}  // namespace

void CDiagnoseDlg::SetCallTimeoutMs(int milliseconds) {
    g_callTimeoutMs = milliseconds;
}

CDiagnoseDlg::CDiagnoseDlg() : handover_(std::make_shared<DiagnosisHandover>()) {}
CDiagnoseDlg::~CDiagnoseDlg() = default;

BOOL CDiagnoseDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT&) {
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wparam) != BN_CLICKED) return TRUE;
            switch (LOWORD(wparam)) {
                case IDOK:
                case IDCANCEL:
                case kCmdOk:
                    CloseDialog(LOWORD(wparam));
                    break;
                case kCmdRetry:
                    StartDiagnosis();
                    break;
                case kCmdCopy:
                    CopyResult();
                    break;
                default:
                    break;
            }
            return TRUE;
        case WM_DIAGNOSIS_STATE:
            if (wparam == kStateStart) StartDiagnosis();
            return TRUE;
        case WM_DIAGNOSIS_DONE:
            if (const std::unique_ptr<DiagnosisDone> done = sys::win::TakePosted<DiagnosisDone>(lparam)) {
                if (done->ready) ShowResult(done->generation);
                if (!done->ready) ShowFailure(done->generation);
            }
            return TRUE;
        case WM_DESTROY:
            sys::win::DropPosted<DiagnosisDone>(Window(), WM_DIAGNOSIS_DONE);
            return FALSE;
        default:
            return FALSE;
    }
}

SIZE CDiagnoseDlg::OpeningSize() const {
    return SIZE{kWidth, kHeight};
}

bool CDiagnoseDlg::Open(QuorUI::CQuorWnd& root) {
    HWND window = Window();
    QuorUI::CControlBinder bind(&root, L"DomainCheck");
    view_ = bind.Get(diagnose::kView.name);
    retry_ = bind.Get(diagnose::kRetry.name);
    copy_ = bind.Get(diagnose::kCopy.name);
    ok_ = bind.Get(diagnose::kOk.name);
    if (!bind.Complete()) return false;
    // Whatever an earlier opening left running is no longer this dialog's.
    run_ = RunState{diagnosis::HostFromAddressText(std::string(record_.ip())), handover_->Begin()};
    Show();

    PlaceOverParent(kWidth, kHeight, kHeight);
    SetWindowTextW(window, TitleWithSnTail(Tr("domaincheck_title"),
                                           FromAnsi(record_.textAt(record_field::SnLastFour, 4)))
                               .c_str());
    PostMessageW(window, WM_DIAGNOSIS_STATE, kStateStart, 0);
    SetFocus(window);
    return true;
}

void CDiagnoseDlg::Show() {
    // The view's text is set only when it changes (an edit's text is not cheap to set).
    if (view_ != nullptr && view_->GetText() != run_.text) view_->SetText(run_.text);
    SetEnabledIf(retry_, !run_.busy);
    SetEnabledIf(copy_, !run_.busy);
}

void CDiagnoseDlg::StartDiagnosis() {
    run_.text = Tr(diagnosis::kRunningText);
    run_.busy = true;
    // Either path takes a generation: a result of an earlier diagnosis, by
    // RPC or through the device protocol, is no longer shown.
    run_.generation = handover_->Begin();
    run_.exchange = 0;
    Show();
    if (useRpc_) {
        const bool started = sys::win::RunJob(Window(), WM_DIAGNOSIS_DONE,
                                              [generation = run_.generation, host = run_.host, handover = handover_] {
                                                  return CallService(generation, host, handover);
                                              });
        if (!started) ShowFailure(run_.generation);
        return;
    }
    run_.exchange = Send(ops::Diagnose(record_));
    if (run_.exchange == 0) ShowFailure(run_.generation);
}

void CDiagnoseDlg::OnExchange(ExchangeResult& result) {
    if (result.id != run_.exchange || run_.exchange == 0) return;
    run_.exchange = 0;
    const std::optional<std::string> text = ops::ReadDiagnose(result);
    if (!text) {
        ShowFailure(run_.generation);
        return;
    }
    if (handover_->Deliver(run_.generation, *text)) ShowResult(run_.generation);
}

void CDiagnoseDlg::ShowResult(unsigned generation) {
    const std::optional<std::string> text = handover_->Take(generation);
    if (!text) return;  // an earlier diagnosis's, or none yet
    const diagnosis::DiagnosisView view = diagnosis::RenderDiagnosisResult(*text);
    // Findings are UTF-8; a text that is not a list is shown as it came, in
    // the system code page.
    run_.text = view.kind == diagnosis::ViewKind::Verbatim ? FromAnsi(view.text) : QuorUI::Utf8ToWide(view.text);
    run_.busy = false;
    Show();
}

void CDiagnoseDlg::ShowFailure(unsigned generation) {
    if (!handover_->Current(generation)) return;
    run_.text = Tr(diagnosis::kFailedText);
    run_.busy = false;
    Show();
}

// Takes the text from the view and not from the shared result, so after a failure it is the
// failure text that is copied.
void CDiagnoseDlg::CopyResult() {
    if (view_ == nullptr) return;
    // The view keeps paragraphs apart with a bare CR; the clipboard's text
    // has CR LF line ends.
    std::wstring shown;
    for (const wchar_t c : view_->GetText()) {
        shown += c;
        if (c == L'\r') shown += L'\n';
    }
    // A text that already had CR LF got a second LF from the loop above: "A\r\nB" became
    // "A\r\n\nB" and is cut back here, while "A\rB" became "A\r\nB" and stays.
    for (std::size_t at = shown.find(L"\r\n\n"); at != std::wstring::npos; at = shown.find(L"\r\n\n", at))
        shown.erase(at + 2, 1);
    if (!sys::win::PutClipboardAnsiText(nullptr, shown)) {
        theLogger.Print(LogLevel::Error, "diagnosis copy: the clipboard is not available (%lu)", GetLastError());
    }
}

}  // namespace fendrel
