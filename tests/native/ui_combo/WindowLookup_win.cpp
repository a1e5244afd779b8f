#include "tests/native/ui_combo/WindowLookup.h"

#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"

namespace fendrel_test {

QuorUI::CQuorUIBase* FindInWindow(HWND hwnd, const wchar_t* name) {
    QuorUI::CQuorWnd* root = QuorUI::GetSkinWindow(hwnd);
    return root ? root->FindChild(name) : nullptr;
}

}  // namespace fendrel_test
