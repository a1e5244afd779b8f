// Without the platform's text service (the native build) an edit keeps its
// raw text and draws only its skin.
#include "ui/controls/QuorEdit.h"
#include "ui/core/Dpi.h"

namespace QuorUI {

struct CQuorEdit::TextService {};

void CQuorEdit::TextServiceDeleter::operator()(TextService* service) const {
    delete service;
}

void CQuorEdit::CreateTextService() {}
void CQuorEdit::OnDpiChanged(int from, int to) {
    margins_ = {RescaleDpi(margins_.left, from, to), RescaleDpi(margins_.top, from, to),
                RescaleDpi(margins_.right, from, to), RescaleDpi(margins_.bottom, from, to)};
}
std::wstring CQuorEdit::ServiceText() const {
    return CQuorUIBase::GetText();
}
void CQuorEdit::ServiceSetText(const std::wstring&) {}
void CQuorEdit::ServiceFocus(bool) {}
void CQuorEdit::ServiceLayoutChanged() {}
void CQuorEdit::ServiceSetSel(int, int) {}
void CQuorEdit::ServiceScroll(int, int) {}
bool CQuorEdit::ReadClipboard(std::wstring&) const {
    return false;
}
void CQuorEdit::WriteClipboard(const std::wstring&) const {}
bool CQuorEdit::ServiceTextTaller() const {
    return false;
}

std::intptr_t CQuorEdit::SendServiceMessage(unsigned, std::uintptr_t, std::intptr_t) {
    return 0;
}

bool CQuorEdit::FilterMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&) {
    return false;
}

void CQuorEdit::Paint(UISurface& target, const UIRect& update) {
    CQuorUIBase::Paint(target, update);
}

}  // namespace QuorUI
