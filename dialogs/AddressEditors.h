// CAddressEditors: four-part address editors (IP, netmask, gateway, DNS),
// each a panel of four number edits, as the wired settings page and the
// batch dialog show them. Each group is a CEditChain of three-digit parts:
// three typed digits move the focus to the next part, a backspace in an
// empty part moves it back to the end of the one before; filling them from
// a record moves nothing. A whole address pasted into any part of a group
// fills the four parts; Ctrl+C in a filled group copies the whole address.
//
//     CAddressEditors editors;
//     if (!editors.Bind(&root, L"batchwin", batch::kGroupPanels, batch::kAddressEdits)) return false;
//     editors.SetChanged([this] { Replan(); });
//     editors.Fill(0, "10.0.0.50");
//     const std::string start = editors.Text(0);   // "" while a part is empty
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "dialogs/EditChain.h"

namespace QuorUI {
class CControlBinder;
class CQuorEdit;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

// What a paste into an address part is.
struct PastedAddress {
    enum Kind {
        Whole,   // an address: its four parts fill the group
        Part,    // digits only: pasted into the part as the edit pastes
        Refused  // anything else: nothing is pasted
    } kind = Refused;
    std::array<std::wstring, 4> parts;
};
// The clipboard's text pasted into a part: a whole IPv4 address (four
// numbers of at most three digits, each at most 255, between three dots;
// blanks and line ends around it are dropped), digits alone, or neither.
PastedAddress ReadPastedAddress(std::wstring_view text);

class CAddressEditors {
public:
    static constexpr std::size_t kGroups = 4;
    using PanelNames = const wchar_t* const (&)[kGroups];
    using EditNames = const wchar_t* const (&)[kGroups][4];

    // Finds every panel under `root` and its four edits inside it (missing
    // ones are the binder's to log) and empties them; false when one is missing.
    bool Bind(QuorUI::CQuorUIBase* root, std::wstring_view window, PanelNames panels, EditNames edits);
    // Called after a part's text changed by typing (not while filling).
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }

    // A group's parts from a dotted quad; nothing for another text.
    void Fill(std::size_t group, std::string_view dotted);
    // A group as "a.b.c.d" in the system code page, or "" while a part is empty.
    std::string Text(std::size_t group) const;
    void Enable(bool enable);
    // The focus to a group's first part.
    void Focus(std::size_t group);
    QuorUI::CQuorEdit* Edit(std::size_t group, std::size_t part) const { return groups_[group].Part(part); }

private:
    // A paste into a part of `group`; true when it was taken.
    bool Paste(std::size_t group, const std::wstring& text);
    // The whole address of `group` for the clipboard; nothing while a part is empty.
    std::optional<std::wstring> Copy(std::size_t group) const;

    std::array<CEditChain, kGroups> groups_;
    std::function<void()> changed_;
};

}  // namespace fendrel
