#include "dialogs/MessageBoxBase.h"

#include "device/DeviceJobs.h"
#include "dialogs/DialogControls.h"
#include "shell/App.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/TextMeasure.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"

namespace fendrel {

namespace {
constexpr int kWidth = 372;
constexpr int kHeight = 152;
}  // namespace

BOOL CMessageBoxBase::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            Open(lparam);
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            OnCommand(LOWORD(wparam));
            return TRUE;
        case WM_SHOWWINDOW:
            // Hidden at the end of a run (the window is kept for the next).
            if (wparam != 0) return FALSE;
            [[fallthrough]];
        // A window hidden and later destroyed gets here twice, so OnEnded has to stand being
        // called again.
        case WM_DESTROY:
            OnEnded();
            return FALSE;
        default:
            return FALSE;
    }
}

void CMessageBoxBase::Open(LPARAM init) {
    HWND window = Window();
    lines_ = MessageLines{};
    // A run whose skin fails keeps nothing of the run before.
    ui_ = Controls{};
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr) {
        CloseDialog(IDABORT);
        return;
    }
    QuorUI::CControlBinder bind(root, L"MainWnd(206)");
    ui_.successPanel = bind.Get(msgbox::kSuccessPanel.name);
    ui_.successMessage = bind.Get(msgbox::kSuccessMessage.name);
    ui_.successLink = bind.Get(msgbox::kSuccessLink.name);
    ui_.failedPanel = bind.Get(msgbox::kFailedPanel.name);
    ui_.failedMessage = bind.Get(msgbox::kFailedMessage.name);
    ui_.failedLink = bind.Get(msgbox::kFailedLink.name);
    for (int i = 0; i < 3; ++i) ui_.info[i] = bind.Get(msgbox::kInfo[i].name);
    ui_.close = bind.Get(msgbox::kClose.name);
    ui_.ok = bind.Get(msgbox::kOk.name);

    // Centred on the owner's window rectangle, or in the work area.
    const int dpi = QuorUI::WindowDpi(window);
    const int width = QuorUI::ScaleToDpi(kWidth, dpi);
    const int height = QuorUI::ScaleToDpi(kHeight, dpi);
    if (HWND owner = Parent(); owner != nullptr && IsWindow(owner)) {
        RECT o{};
        GetWindowRect(owner, &o);
        SetWindowPos(window, nullptr, o.left + (o.right - o.left - width) / 2, o.top + (o.bottom - o.top - height) / 2,
                     width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        CenterWindow();
    }
    OnOpen(init);
    SetFocus(window);
}

void CMessageBoxBase::ShowLines() {
    for (int i = 0; i < 3; ++i) ShowText(ui_.info[i], lines_.shown[i], lines_.text[i]);
}

void CMessageBoxBase::AddLine(const std::wstring& text, bool append) {
    SetShown(ui_.successPanel, false);
    SetShown(ui_.failedPanel, false);
    lines_.Add(text, append);
    ShowLines();
}

void CMessageBoxBase::ShowResultPanel(bool success, const std::wstring& text) {
    SetShown(ui_.info[0], false);
    lines_.shown[0] = false;
    SetShown(ui_.successPanel, success);
    SetShown(ui_.failedPanel, !success);
    QuorUI::CQuorUIBase* message = success ? ui_.successMessage : ui_.failedMessage;
    QuorUI::CQuorUIBase* link = success ? ui_.successLink : ui_.failedLink;
    if (message == nullptr) return;
    message->SetText(text);
    QuorUI::CSkinManager* skin = AppSkin();
    if (link == nullptr || skin == nullptr) return;
    // The link follows the message on its line.
    const int textWidth = QuorUI::MeasureTextWidth(*skin, L"songti.12", text, message->GetDpi());
    QuorUI::UIRect r = link->GetDesignRect();
    const int measured = QuorUI::MeasureTextWidth(*skin, L"songti.12", link->GetText(), link->GetDpi());
    const int linkWidth = measured > 0 ? measured : r.Width();
    const int left = message->GetDesignRect().left + textWidth;
    r = QuorUI::UIRect{left, r.top, left + linkWidth, r.bottom};
    link->SetDesignRect(r);
    if (QuorUI::CQuorUIBase* parent = link->GetParent()) parent->LayoutChildren();
    link->Invalidate();
}

bool CMessageBoxBase::ShowOk() {
    if (ui_.ok == nullptr) return false;
    SetShown(ui_.ok, true);
    return true;
}

void CMessageBoxBase::SetClosable(bool closable) {
    SetShown(ui_.close, closable);
    SetEnabledIf(FrameControl(QuorUI::GetSkinWindow(Window()), L"btnSysclose"), closable);
}

void CMessageBoxBase::Close(int id, bool confirmed) {
    // The message is posted before the run ends, and the owner handles it later from its own
    // queue.
    if (HWND owner = Parent(); owner != nullptr) PostMessageW(owner, WM_MESSAGE_BOX_CLOSED, confirmed ? 1 : 0, 0);
    CloseDialog(id);
}

}  // namespace fendrel
