#include "dialogs/AboutDlg.h"

#include "dialogs/OpenUrl.h"
#include "dialogs/SkinNames.h"
#include "dialogs/WebLinks.h"
#include "runtime/FileVersionInfo.h"
#include "runtime/Log.h"
#include "shell/App.h"
#include "shell/AppTexts.h"
#include "ui/core/ControlLookup.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

namespace fendrel {

namespace {

constexpr int kWidth = 340;
constexpr int kHeight = 250;
constexpr UINT kMsgControlLButtonDown = 7894;
enum : int {
    kCmdClose = about::kClose.Command(),
    kCmdWebLink = about::kWebLink.Command(),
    kCmdOk = about::kOk.Command(),
};

}  // namespace

BOOL CAboutDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            result = FALSE;  // the focus is set already
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wparam)) {
                case IDOK:
                case IDCANCEL:
                case kCmdClose:
                case kCmdOk:
                    CloseDialog(LOWORD(wparam));
                    break;
                case kCmdWebLink:
                    OpenUrl(QuorUI::Utf8ToWide(LoadWebLinks().home), SW_SHOW);
                    break;
                default:
                    break;
            }
            return TRUE;
        case kMsgControlLButtonDown:
            OnControlPressed(wparam, lparam);
            return TRUE;
        default:
            return FALSE;
    }
}

void CAboutDlg::OnInitDialog() {
    HWND window = Window();
    QuorUI::CQuorWnd* root = ApplyAppSkin();
    if (root == nullptr) return;
    QuorUI::CControlBinder bind(root, L"aboutwin");
    clientVersion_ = bind.Get(about::kClientVersion.name);
    companyName_ = bind.Get(about::kCompanyName.name);
    copyright_ = bind.Get(about::kCopyright.name);
    if (QuorUI::CQuorUIBase* language = bind.Get(about::kLanguage.name))
        language->SetText(Tr("about_language", {{"language", Tr("language_name")}}));

    wchar_t path[MAX_PATH * 4] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    modulePath_.assign(path, length);
    CFileVersionInfo info;
    if (!info.CreateFromFile(modulePath_, static_cast<std::uint16_t>(languageId_))) {
        // The box then shows empty lines: support finds why in the log.
        theLogger.Print(LogLevel::Error, "about box: the program's version information could not be read");
    }
    if (clientVersion_ != nullptr)
        clientVersion_->SetText(info.GetProductName() + L"(" + info.GetProductVersion() + L")");
    if (companyName_ != nullptr) companyName_->SetText(info.GetCompanyName());
    if (copyright_ != nullptr) copyright_->SetText(info.GetLegalCopyright());

    const int dpi = QuorUI::WindowDpi(window);
    SetWindowPos(window, nullptr, 0, 0, QuorUI::ScaleToDpi(kWidth, dpi), QuorUI::ScaleToDpi(kHeight, dpi),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    CenterWindow();
    SetFocus(window);
}

void CAboutDlg::OnControlPressed(WPARAM id, LPARAM point) {
    // The buttons and the link keep their presses; anywhere else drags the
    // window, after which the pressed control still sees the button go up.
    if (id == kCmdClose || id == kCmdWebLink || id == kCmdOk) return;
    HWND window = Window();
    // The casts to short keep the sign: a coordinate word of 0xFFFF is -1, not 65535.
    POINT screen{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    ClientToScreen(window, &screen);
    // Windows runs its move loop inside this call and returns when the drag ends. The loop
    // consumes the real button release, hence the one posted next.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    PostMessageW(window, WM_LBUTTONUP, id, point);
}

}  // namespace fendrel
