#include "dialogs/AddressEditors.h"

#include "dialogs/AnsiText.h"
#include "dialogs/SettingForm.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlLookup.h"

namespace fendrel {

using QuorUI::CQuorEdit;
using QuorUI::CQuorUIBase;

namespace {
constexpr unsigned kKeyBack = 8;
}  // namespace

bool CAddressEditors::Bind(CQuorUIBase* root, std::wstring_view window, PanelNames panels, EditNames edits) {
    QuorUI::CControlBinder bind(root, window);
    bool complete = true;
    for (std::size_t g = 0; g < kGroups; ++g) {
        CQuorUIBase* panel = bind.Get(panels[g]);
        QuorUI::CControlBinder group(panel, panels[g]);
        for (std::size_t p = 0; p < 4; ++p) {
            CQuorEdit* edit = panel != nullptr ? group.Get<CQuorEdit>(edits[g][p]) : nullptr;
            edits_[g][p] = edit;
            if (edit == nullptr) continue;
            edit->sigTextChanged.Connect(this, &CAddressEditors::OnTextChanged);
            if (p > 0) edit->sigKeyDown.Connect(this, &CAddressEditors::OnKeyDown);
            edit->SetText(L"");
        }
        complete = complete && panel != nullptr && group.Complete();
    }
    return complete && bind.Complete();
}

void CAddressEditors::Fill(std::size_t group, std::string_view dotted) {
    const auto parts = SplitDottedQuad(dotted);
    if (group >= kGroups || !parts) return;
    // The focus moves on after three typed digits, not after three filled in.
    filling_ = true;
    for (std::size_t p = 0; p < 4; ++p) {
        if (CQuorEdit* edit = edits_[group][p]) edit->SetText(FromAnsi((*parts)[p]));
    }
    filling_ = false;
}

std::string CAddressEditors::Text(std::size_t group) const {
    if (group >= kGroups) return {};
    std::string parts[4];
    for (std::size_t p = 0; p < 4; ++p) {
        if (CQuorEdit* edit = edits_[group][p]) parts[p] = ToAnsi(edit->GetText());
        // An empty part leaves the whole address empty: it is refused as one.
        if (parts[p].empty()) return {};
    }
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

void CAddressEditors::Enable(bool enable) {
    for (auto& group : edits_) {
        for (CQuorEdit* edit : group) {
            if (edit != nullptr && edit->IsEnabled() != enable) edit->SetEnabled(enable);
        }
    }
}

void CAddressEditors::Focus(std::size_t group) {
    if (group < kGroups && edits_[group][0] != nullptr) edits_[group][0]->SetFocus();
}

bool CAddressEditors::Locate(const CQuorUIBase* edit, std::size_t& group, std::size_t& part) const {
    for (std::size_t g = 0; g < kGroups; ++g) {
        for (std::size_t p = 0; p < 4; ++p) {
            if (edits_[g][p] == edit) {
                group = g;
                part = p;
                return true;
            }
        }
    }
    return false;
}

void CAddressEditors::OnTextChanged(CQuorUIBase* edit) {
    if (filling_) return;
    std::size_t g = 0, p = 0;
    if (!Locate(edit, g, p)) return;
    if (p < 3 && edit->GetText().size() == 3) {
        if (CQuorEdit* next = edits_[g][p + 1]) next->SetFocus();
    }
    if (changed_) changed_();
}

void CAddressEditors::OnKeyDown(CQuorUIBase* edit, unsigned key, unsigned) {
    std::size_t g = 0, p = 0;
    if (key != kKeyBack || !Locate(edit, g, p) || p == 0 || !edit->GetText().empty()) return;
    CQuorEdit* previous = edits_[g][p - 1];
    if (previous == nullptr) return;
    const int end = static_cast<int>(previous->GetText().size());
    previous->SetSel(end, end);
    previous->SetFocus();
}

}  // namespace fendrel
