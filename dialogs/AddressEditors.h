// CAddressEditors: four-part address editors (IP, netmask, gateway, DNS),
// each a panel of four number edits, as the wired settings page and the
// batch dialog show them. Each group is a CEditChain of three-digit parts:
// three typed digits move the focus to the next part, a backspace in an
// empty part moves it back to the end of the one before; filling them from
// a record moves nothing.
//
//     CAddressEditors editors;
//     if (!editors.Bind(&root, L"batchwin", batch::kGroupPanels, batch::kAddressEdits)) return false;
//     editors.SetChanged([this] { UpdatePlan(); });
//     editors.Fill(0, "10.0.0.50");
//     const std::string start = editors.Text(0);   // "" while a part is empty
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "dialogs/EditChain.h"

namespace QuorUI {
class CControlBinder;
class CQuorEdit;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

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
    std::array<CEditChain, kGroups> groups_;
    std::function<void()> changed_;
};

}  // namespace fendrel
