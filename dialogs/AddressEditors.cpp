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

bool AllDigits(std::wstring_view text) {
    if (text.empty()) return false;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
    }
    return true;
}
}  // namespace

PastedAddress ReadPastedAddress(std::wstring_view text) {
    PastedAddress pasted;
    const std::size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring_view::npos) return pasted;
    text = text.substr(first, text.find_last_not_of(L" \t\r\n") - first + 1);
    if (AllDigits(text)) {
        pasted.kind = PastedAddress::Part;
        return pasted;
    }
    std::size_t at = 0;
    for (std::size_t p = 0; p < 4; ++p) {
        const std::size_t dot = p < 3 ? text.find(L'.', at) : text.size();
        if (dot == std::wstring_view::npos) return pasted;
        const std::wstring_view part = text.substr(at, dot - at);
        if (part.size() > kPartDigits || !AllDigits(part) || std::stoi(std::wstring(part)) > 255) return pasted;
        pasted.parts[p] = std::wstring(part);
        at = dot + 1;
    }
    pasted.kind = PastedAddress::Whole;
    return pasted;
}

bool CAddressEditors::Bind(CQuorUIBase* root, std::wstring_view window, PanelNames panels, EditNames edits) {
    QuorUI::CControlBinder bind(root, window);
    bool complete = true;
    for (std::size_t g = 0; g < kGroups; ++g) {
        CQuorUIBase* panel = bind.Get(panels[g]);
        QuorUI::CControlBinder group(panel, panels[g]);
        CQuorEdit* parts[4] = {};
        for (std::size_t p = 0; p < 4; ++p) parts[p] = panel != nullptr ? group.Get<CQuorEdit>(edits[g][p]) : nullptr;
        groups_[g].Bind({parts[0], parts[1], parts[2], parts[3]}, kPartDigits);
        groups_[g].SetChanged([this] {
            if (changed_) changed_();
        });
        for (CQuorEdit* edit : parts) {
            if (edit == nullptr) continue;
            edit->SetText(L"");
            edit->SetClipboardHandlers([this, g](const std::wstring& text) { return Paste(g, text); },
                                       [this, g] { return Copy(g); });
        }
        complete = complete && panel != nullptr && group.Complete();
    }
    return complete && bind.Complete();
}

bool CAddressEditors::Paste(std::size_t group, const std::wstring& text) {
    const PastedAddress pasted = ReadPastedAddress(text);
    if (pasted.kind == PastedAddress::Part) return false;  // the edit pastes the digits
    if (pasted.kind == PastedAddress::Refused) return true;
    CEditChain& chain = groups_[group];
    for (std::size_t p = 0; p < 4; ++p) chain.Fill(p, pasted.parts[p]);
    // Typing goes on after the address, as if it had been typed.
    if (CQuorEdit* last = chain.Part(3)) {
        const int end = static_cast<int>(last->GetText().size());
        last->SetFocus();
        last->SetSel(end, end);
    }
    if (changed_) changed_();
    return true;
}

std::optional<std::wstring> CAddressEditors::Copy(std::size_t group) const {
    const std::string text = Text(group);
    if (text.empty()) return std::nullopt;
    return FromAnsi(text);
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
