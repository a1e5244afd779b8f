// Small helpers the dialogs share for showing their state on controls that
// may be missing from a skin (the binder has logged that already).
#pragma once

#include <string>

namespace QuorUI {
class CQuorUIBase;
class CQuorWnd;
}  // namespace QuorUI

namespace fendrel {

void SetShown(QuorUI::CQuorUIBase* control, bool shown);
void SetEnabledIf(QuorUI::CQuorUIBase* control, bool enabled);
// Shows or hides `control`; a shown control gets `text`.
void ShowText(QuorUI::CQuorUIBase* control, bool shown, const std::wstring& text);
// The control `name` of the window's frame ("btnSysclose"); null without one.
QuorUI::CQuorUIBase* FrameControl(const QuorUI::CQuorWnd* root, const wchar_t* name);

}  // namespace fendrel
