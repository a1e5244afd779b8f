#include "dialogs/DiagnoseDlg.h"

#include <atomic>
#include "shell/AppTexts.h"

#include "device/DeviceJobs.h"
#include "device/ops/Operations.h"
#include "dialogs/AnsiText.h"
#include "dialogs/DialogControls.h"
#include "dialogs/SettingForm.h"
#include "net/rpc/Diagnosis.h"
#include "runtime/Log.h"
#include "runtime/win/ClipboardText.h"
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
    kCmdRetry = 10502,  // "retry_btn"
    kCmdCopy = 10503,   // "copy_btn"
    kCmdOk = 10504,     // "ok_btn"
};
enum : WPARAM { kStateStart = 0, kStateReady = 1, kStateFailed = 2 };

void PostState(void* window, WPARAM state, unsigned generation) {
    PostMessageW(static_cast<HWND>(window), WM_DIAGNOSIS_STATE, state, static_cast<LPARAM>(generation));
}

std::atomic<int> g_callTimeoutMs{diagnosis::kCallTimeoutMs};
}  // namespace

void CDiagnoseDlg::SetCallTimeoutMs(int milliseconds) {
    g_callTimeoutMs = milliseconds;
}

CDiagnoseDlg::CRpcThread::CRpcThread(unsigned generation, void* window, std::string host,
                                     std::shared_ptr<DiagnosisHandover> handover)
    : generation_(generation), window_(window), host_(std::move(host)), handover_(std::move(handover)) {}

bool CDiagnoseDlg::CRpcThread::Run() {
    std::string text;
    std::string error;
    const bool ok =
        diagnosis::CallDiagnosisService(host_, text, &error, diagnosis::kConnectTimeoutMs, g_callTimeoutMs.load());
    if (!ok) {
        theLogger.Print(LogLevel::Warning, "diagnosis failed: %s", error.c_str());
        // The dialog shows it only while this is still its newest diagnosis.
        if (handover_->Current(generation_)) PostState(window_, kStateFailed, generation_);
        return false;
    }
    // A newer diagnosis has begun since: this one's outcome is dropped.
    if (handover_->Deliver(generation_, std::move(text))) PostState(window_, kStateReady, generation_);
    return false;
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
            if (wparam == kStateReady) ShowResult(static_cast<unsigned>(lparam));
            if (wparam == kStateFailed) ShowFailure(static_cast<unsigned>(lparam));
            return TRUE;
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
    view_ = bind.Get(L"domain_check_result_view");
    retry_ = bind.Get(L"retry_btn");
    copy_ = bind.Get(L"copy_btn");
    ok_ = bind.Get(L"ok_btn");
    if (!bind.Complete()) return false;
    exchange_ = 0;
    // Whatever an earlier opening left running is no longer this dialog's.
    generation_ = handover_->Begin();

    PlaceOverParent(kWidth, kHeight, kHeight);
    host_ = diagnosis::HostFromAddressText(std::string(record_.ip()));
    SetWindowTextW(window, TitleWithSnTail(Tr("domaincheck_title"),
                                           FromAnsi(record_.textAt(record_field::SnLastFour, 4)))
                               .c_str());
    PostMessageW(window, WM_DIAGNOSIS_STATE, kStateStart, 0);
    SetFocus(window);
    return true;
}

void CDiagnoseDlg::SetText(const std::wstring& text) {
    if (view_ != nullptr) view_->SetText(text);
}

void CDiagnoseDlg::SetButtons(bool enabled) {
    SetEnabledIf(retry_, enabled);
    SetEnabledIf(copy_, enabled);
}

void CDiagnoseDlg::StartDiagnosis() {
    SetText(Tr(diagnosis::kRunningText));
    SetButtons(false);
    // Either path takes a generation: a result of an earlier diagnosis, by
    // RPC or through the device protocol, is no longer shown.
    generation_ = handover_->Begin();
    exchange_ = 0;
    if (useRpc_) {
        auto* thread = new CRpcThread(generation_, Window(), host_, handover_);
        if (!thread->Create(/*runOnce=*/true)) {
            delete thread;
            ShowFailure(generation_);
        }
        return;
    }
    exchange_ = Send(ops::Diagnose(record_));
    if (exchange_ == 0) ShowFailure(generation_);
}

void CDiagnoseDlg::OnExchange(ExchangeResult& result) {
    if (result.id != exchange_ || exchange_ == 0) return;
    exchange_ = 0;
    const std::optional<std::string> text = ops::ReadDiagnose(result);
    if (!text) {
        ShowFailure(generation_);
        return;
    }
    if (handover_->Deliver(generation_, *text)) ShowResult(generation_);
}

void CDiagnoseDlg::ShowResult(unsigned generation) {
    const std::optional<std::string> text = handover_->Take(generation);
    if (!text) return;  // an earlier diagnosis's, or none yet
    SetButtons(true);
    const diagnosis::DiagnosisView view = diagnosis::RenderDiagnosisResult(*text);
    // Findings are UTF-8; a text that is not a list is shown as it came, in
    // the system code page.
    SetText(view.kind == diagnosis::ViewKind::Verbatim ? FromAnsi(view.text) : QuorUI::Utf8ToWide(view.text));
}

void CDiagnoseDlg::ShowFailure(unsigned generation) {
    if (!handover_->Current(generation)) return;
    SetButtons(true);
    SetText(Tr(diagnosis::kFailedText));
}

void CDiagnoseDlg::CopyResult() {
    if (view_ == nullptr) return;
    // The view keeps paragraphs apart with a bare CR; the clipboard's text
    // has CR LF line ends.
    std::wstring shown;
    for (const wchar_t c : view_->GetText()) {
        shown += c;
        if (c == L'\r') shown += L'\n';
    }
    for (std::size_t at = shown.find(L"\r\n\n"); at != std::wstring::npos; at = shown.find(L"\r\n\n", at))
        shown.erase(at + 2, 1);
    if (!sys::win::PutClipboardAnsiText(nullptr, shown)) {
        theLogger.Print(LogLevel::Error, "diagnosis copy: the clipboard is not available (%lu)", GetLastError());
    }
}

}  // namespace fendrel
