/*
 * Gives the small KVM dialogs their title, control binder, placement and closing rule; a derived
 * Open calls BeginOpen first and Place once its controls are bound.
 */
#include "dialogs/KvmStatusDlg.h"

#include "shell/AppTexts.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"

namespace fendrel {

namespace {
constexpr int kWidth = 320;
constexpr int kFirstHeight = 140;
constexpr int kHeight = 110;
}  // namespace

QuorUI::CControlBinder CKvmStatusDlg::BeginOpen(QuorUI::CQuorWnd& root, const char* titleKey, const wchar_t* panel,
                                                const wchar_t* window) {
    SetWindowTextW(Window(), Tr(titleKey).c_str());
    return QuorUI::CControlBinder(QuorUI::FindDescendant(&root, panel), window);
}

void CKvmStatusDlg::Place() {
    PlaceOverParent(kWidth, kFirstHeight, kHeight);
    SetFocus(Window());
}

BOOL CKvmStatusDlg::OnMessage(UINT message, WPARAM wparam, LPARAM, LRESULT&) {
    // Every command counts as handled, though only IDCANCEL closes; other messages are left to the
    // caller.
    if (message != WM_COMMAND) return FALSE;
    // Enter (command 1) leaves the answer on screen.
    if (LOWORD(wparam) == IDCANCEL) CloseDialog(IDCANCEL);
    return TRUE;
}

}  // namespace fendrel
