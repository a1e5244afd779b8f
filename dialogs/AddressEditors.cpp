/*
 * Ties groups of four edit boxes, one group per IPv4 address, to the skin's controls and converts
 * between the boxes and dotted text. Bind must come first; after it, missing boxes and group
 * numbers out of range are tolerated.
 */
#include "dialogs/AddressEditors.h"

#include "dialogs/AnsiText.h"
#include "dialogs/SettingForm.h"
#include "ui/controls/QuorEdit.h"
#include "ui/core/ControlLookup.h"

namespace fendrel {

using QuorUI::CQuorEdit;
using QuorUI::CQuorUIBase;

namespace {
constexpr std::size_t kPartDigits = 3;
}  // namespace

bool CAddressEditors::Bind(CQuorUIBase* root, std::wstring_view window, PanelNames panels, EditNames edits) {
    QuorUI::CControlBinder bind(root, window);
    bool complete = true;
    for (std::size_t g = 0; g < kGroups; ++g) {
        CQuorUIBase* panel = bind.Get(panels[g]);
        QuorUI::CControlBinder group(panel, panels[g]);
        CQuorEdit* parts[4] = {};
        for (std::size_t p = 0; p < 4; ++p) parts[p] = panel != nullptr ? group.Get<CQuorEdit>(edits[g][p]) : nullptr;
        groups_[g].Bind({parts[0], parts[1], parts[2], parts[3]}, kPartDigits);
        // changed_ is looked up when an edit happens, so it may be set after Bind. The lambda
        // holds this, so the object must not move or die before its groups.
        groups_[g].SetChanged([this] {
            if (changed_) changed_();
        });
        for (CQuorEdit* edit : parts) {
            if (edit != nullptr) edit->SetText(L"");
        }
        // A missing control does not end the loop: the remaining groups are still bound, and only
        // the result reports the gap.
        complete = complete && panel != nullptr && group.Complete();
    }
    return complete && bind.Complete();
}

void CAddressEditors::Fill(std::size_t group, std::string_view dotted) {
    const auto parts = SplitDottedQuad(dotted);
    // Text that is not a dotted quad leaves the boxes as they were.
    if (group >= kGroups || !parts) return;
    for (std::size_t p = 0; p < 4; ++p) groups_[group].Fill(p, FromAnsi((*parts)[p]));
}

std::string CAddressEditors::Text(std::size_t group) const {
    if (group >= kGroups) return {};
    std::string parts[4];
    for (std::size_t p = 0; p < 4; ++p) {
        // A missing box counts as an empty part, so 10, 0, nothing, 1 gives an empty string and
        // not "10.0..1".
        if (CQuorEdit* edit = Edit(group, p)) parts[p] = ToAnsi(edit->GetText());
        // An empty part leaves the whole address empty: it is refused as one.
        if (parts[p].empty()) return {};
    }
    return parts[0] + "." + parts[1] + "." + parts[2] + "." + parts[3];
}

void CAddressEditors::Enable(bool enable) {
    for (const CEditChain& group : groups_) {
        for (std::size_t p = 0; p < group.Size(); ++p) {
            CQuorEdit* edit = group.Part(p);
            if (edit != nullptr && edit->IsEnabled() != enable) edit->SetEnabled(enable);
        }
    }
}

void CAddressEditors::Focus(std::size_t group) {
    if (group >= kGroups) return;
    if (CQuorEdit* first = Edit(group, 0)) first->SetFocus();
}

}  // namespace fendrel
