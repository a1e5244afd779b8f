// The native build has no popup window: the drop-down builds its template's
// control tree itself and places it by the combo's own coordinates.
#include "ui/controls/QuorDropWindow.h"

#include <string>

#include "ui/core/UIBase.h"
#include "ui/core/QuorWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

bool CQuorDropWindow::CreatePlatformWindow() {
    return true;
}

void CQuorDropWindow::DestroyPlatformWindow() {
    ownedRoot_.reset();
}

CQuorUIBase* CQuorDropWindow::SkinWith(int id) {
    ownedRoot_ = manager_.CreateWindowFromTemplate(std::to_wstring(id), nullptr);
    return ownedRoot_.get();
}

UIPoint CQuorDropWindow::ScreenAnchor(const CQuorUIBase& combo) const {
    return {combo.GetRect().left, combo.GetRect().bottom};
}

UIRect CQuorDropWindow::WorkAreaAt(UIPoint /*point*/) const {
    return {0, 0, 1920, 1080};
}

void CQuorDropWindow::LayoutWindow(const UIRect& rect) {
    if (!root_) return;
    root_->SetRect({0, 0, rect.Width(), rect.Height()});
    root_->LayoutChildren(0, static_cast<unsigned>(rect.Width()), static_cast<unsigned>(rect.Height()));
}

void CQuorDropWindow::ShowAt(const UIRect& /*rect*/) {}

void CQuorDropWindow::Hide() {}

}  // namespace QuorUI
