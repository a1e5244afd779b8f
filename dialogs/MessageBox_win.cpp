#include "dialogs/MessageBox.h"

#include "ui/controls/QuorButton.h"

#include "dialogs/OpenUrl.h"
#include "dialogs/WebLinks.h"
#include "ui/controls/QuorButton.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace fendrel {

namespace {

using msgbox::kCloseCommand;
using msgbox::kOkCommand;
constexpr int kCmdSuccessLink = msgbox::kSuccessLink.Command();
constexpr int kCmdFailedLink = msgbox::kFailedLink.Command();

CMessageBox::RecordSource& SelectedRecordSource() {
    static CMessageBox::RecordSource source;
    return source;
}

CMessageBox::UrlOpener& Opener() {
    static CMessageBox::UrlOpener opener = &OpenUrl;
    return opener;
}

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

void CMessageBox::SetSelectedRecordSource(RecordSource source) {
    SelectedRecordSource() = std::move(source);
}
// An empty opener brings OpenUrl back, so the link commands can call Opener() without testing it.
void CMessageBox::SetUrlOpener(UrlOpener opener) {
    Opener() = opener ? std::move(opener) : UrlOpener(&OpenUrl);
}

// Only the address travels, so the request must stay alive until OnOpen has read it.
int CMessageBox::Show(HWND owner, const MessageRequest& request) {
    return RunModal(owner, reinterpret_cast<LPARAM>(&request));
}

void CMessageBox::OnOpen(LPARAM init) {
    run_ = RunState{};
    Show();
    const auto* request = reinterpret_cast<const MessageRequest*>(init);
    if (request == nullptr) return;
    std::visit(Overloaded{
                   [&](const PlainMessage& m) {
                       // A text of several lines ("\n" apart) fills the box's three.
                       std::size_t from = 0;
                       for (int line = 0; line < 3; ++line) {
                           const std::size_t end = line < 2 ? m.text.find(L'\n', from) : std::wstring::npos;
                           AddLine(m.text.substr(from, end == std::wstring::npos ? end : end - from), line > 0);
                           if (end == std::wstring::npos) break;
                           from = end + 1;
                       }
                   },
                   [&](const ConfirmMessage& m) {
                       run_.okShown = ShowOk();
                       if (!m.confirmText.empty() && ui_.ok != nullptr) ui_.ok->SetText(m.confirmText);
                       if (!m.declineText.empty() && ui_.close != nullptr) ui_.close->SetText(m.declineText);
                       run_.declineIsDefault = m.declineIsDefault;
                       // The safe answer is the default, drawn so, and has the
                       // focus: Enter, wherever it is pressed, answers safely.
                       Show();
                       if (run_.declineIsDefault && ui_.close != nullptr) ui_.close->SetFocus();
                       AddLine(m.text, false);
                   },
                   [&](const ResultMessage& m) { ShowResultPanel(m.success, m.text); },
               },
               *request);
}

void CMessageBox::OnCommand(int id) {
    switch (id) {
        case IDOK:
            // IDOK (from a caller; Enter presses the focused or the default
            // button itself) answers with the default: "确定" only while that
            // button is there and is the default; otherwise it just closes.
            if (run_.okShown && !run_.declineIsDefault) confirmed = 1;
            Close(id, run_.okShown && !run_.declineIsDefault);
            break;
        case kOkCommand:
            if (run_.okShown) confirmed = 1;
            Close(id, run_.okShown);
            break;
        case IDCANCEL:
        case kCloseCommand:
            Close(id, false);
            break;
        case kCmdSuccessLink:
            OpenSelectedManagementSite();
            break;
        case kCmdFailedLink:
            Opener()(QuorUI::Utf8ToWide(ContactUrl(LoadWebLinks())), SW_SHOW);
            break;
        default:
            break;
    }
}

void CMessageBox::Show() {
    SetDefaultButton(run_.declineIsDefault ? ui_.close : ui_.ok);
}

void CMessageBox::SetDefaultButton(QuorUI::CQuorUIBase* which) {
    for (QuorUI::CQuorUIBase* control : {ui_.ok, ui_.close})
        if (auto* button = dynamic_cast<QuorUI::CQuorButton*>(control)) button->SetDefault(control == which);
}

void CMessageBox::OpenSelectedManagementSite() {
    DeviceRecord record;
    // Without a source, or when it delivers no record, the link does nothing.
    if (!SelectedRecordSource() || !SelectedRecordSource()(record)) return;
    const std::string url = ManagementUrl(deviceTypeOf(record), LoadWebLinks());
    if (!url.empty()) Opener()(QuorUI::Utf8ToWide(url), SW_SHOW);
}

}  // namespace fendrel
