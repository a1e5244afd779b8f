// CEditChain: edits typed one after another, as the parts of an address or
// the groups of an SN. It keeps their typing rules in one place: a part typed
// full (`width` characters) passes the focus to the next part, and a
// backspace in an empty part takes it back to the end of the part before.
// Text set through Fill moves nothing. The address editors keep a chain a
// group; the reset dialog chains the two SN groups the user types.
//
//     CEditChain sn;
//     sn.Bind({inputs_[0], inputs_[1]}, 4);
//     sn.SetChanged([this] { UpdatePlan(); });   // typing only
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ui/core/Signals.h"

namespace QuorUI {
class CQuorEdit;
class CQuorUIBase;
}  // namespace QuorUI

namespace fendrel {

class CEditChain : public sigslot::has_slots<> {
public:
    // The parts in typing order; a missing one (null) is left out of the rules.
    void Bind(std::initializer_list<QuorUI::CQuorEdit*> parts, std::size_t width);
    // Called after a part's text changed by typing (not through Fill).
    void SetChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    // A part's text, leaving the focus where it is.
    void Fill(std::size_t part, const std::wstring& text);

    std::size_t Size() const { return parts_.size(); }
    QuorUI::CQuorEdit* Part(std::size_t part) const { return part < parts_.size() ? parts_[part] : nullptr; }

private:
    void OnTextChanged(QuorUI::CQuorUIBase* edit);
    void OnKeyDown(QuorUI::CQuorUIBase* edit, unsigned key, unsigned flags);
    // The part `edit` is; Size() when it is none of them.
    std::size_t IndexOf(const QuorUI::CQuorUIBase* edit) const;

    std::vector<QuorUI::CQuorEdit*> parts_;
    std::size_t width_ = 0;
    std::function<void()> changed_;
    bool filling_ = false;
};

}  // namespace fendrel
