// The gallery pages of buttons and statics from the shipped skin: the
// family's tags registered with the gallery's factory, and the states that
// the controls' names ask for.
#pragma once

#include <string_view>

#include "tools/gallery/GallerySkin.h"

namespace fendrel_test {

// Registers "quorbutton" and "quorstatic" with the skin's factory.
void RegisterButtonFamily(QuorUI::gallery::GallerySkin& skin);

// A control whose name ends in "_hot" or "_down" gets that state; a
// selectable static whose name ends in "_selected" has all its text selected.
void ApplyNamedStates(QuorUI::CQuorUIBase& root);

// The first control of that name in the tree, depth first; null if none.
QuorUI::CQuorUIBase* FindNamed(QuorUI::CQuorUIBase& root, std::wstring_view name);

}  // namespace fendrel_test
