/*
 * Resolves an OS window handle to its skin window; a handle without one finds null, and a failed
 * render returns false before the PNG is written.
 */
#include "tests/native/ui_combo/WindowLookup.h"

#include "ui/core/Image.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"

namespace fendrel_test {

QuorUI::CQuorUIBase* FindInWindow(HWND hwnd, const wchar_t* name) {
    QuorUI::CQuorWnd* root = QuorUI::GetSkinWindow(hwnd);
    return root ? root->FindChild(name) : nullptr;
}

bool SaveWindowShot(HWND hwnd, const wchar_t* path) {
    QuorUI::UISurface image;
    return QuorUI::RenderSkinnedWindow(hwnd, image) && QuorUI::SaveSurfacePng(image, path);
}

}  // namespace fendrel_test
