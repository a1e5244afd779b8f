/*
 * Links several edits so that typing runs through them as through one field. Bind connects the
 * signals, OnTextChanged moves the focus forward and OnKeyDown moves it back, both finding their
 * place through IndexOf.
 */
#include "dialogs/EditChain.h"

#include "ui/controls/QuorEdit.h"

namespace fendrel {

using QuorUI::CQuorEdit;
using QuorUI::CQuorUIBase;

namespace {
constexpr unsigned kKeyBack = 8;
}  // namespace

void CEditChain::Bind(std::initializer_list<CQuorEdit*> parts, std::size_t width) {
    parts_.assign(parts);
    width_ = width;
    for (std::size_t p = 0; p < parts_.size(); ++p) {
        CQuorEdit* edit = parts_[p];
        if (edit == nullptr) continue;
        edit->sigTextChanged.Connect(this, &CEditChain::OnTextChanged);
        // The first part has no part before it to go back to.
        if (p > 0) edit->sigKeyDown.Connect(this, &CEditChain::OnKeyDown);
    }
}

void CEditChain::Fill(std::size_t part, const std::wstring& text) {
    CQuorEdit* edit = Part(part);
    if (edit == nullptr) return;
    // The focus moves on after a part typed full, not after one filled in.
    filling_ = true;
    edit->SetText(text);
    filling_ = false;
}

std::size_t CEditChain::IndexOf(const CQuorUIBase* edit) const {
    std::size_t p = 0;
    while (p < parts_.size() && parts_[p] != edit) ++p;
    return p;
}

void CEditChain::OnTextChanged(CQuorUIBase* edit) {
    if (filling_) return;
    const std::size_t p = IndexOf(edit);
    if (p == parts_.size()) return;
    // With a width of 4, the fourth character typed in part 0 moves the focus to part 1; the last
    // part keeps it. changed_ is called either way.
    if (p + 1 < parts_.size() && edit->GetText().size() == width_) {
        if (CQuorEdit* next = parts_[p + 1]) next->SetFocus();
    }
    if (changed_) changed_();
}

void CEditChain::OnKeyDown(CQuorUIBase* edit, unsigned key, unsigned) {
    const std::size_t p = IndexOf(edit);
    // A part that still holds text keeps its backspace; only an empty one hands the focus back.
    if (key != kKeyBack || p == 0 || p == parts_.size() || !edit->GetText().empty()) return;
    CQuorEdit* previous = parts_[p - 1];
    if (previous == nullptr) return;
    // Back with the caret at the end, so the next backspace goes on erasing.
    const int end = static_cast<int>(previous->GetText().size());
    previous->SetSel(end, end);
    previous->SetFocus();
}

}  // namespace fendrel
