// Where the main window opens: the place, size and maximised state it had
// when it last closed (the user's state.ini, runtime/UserState.h), made to
// fit the screens there are now. Window-free, so tested natively.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/core/UITypes.h"

class UserState;

namespace fendrel {

struct MainPlacement {
    QuorUI::UIRect rect;  // screen coordinates, the window's normal (not maximised) rectangle
    bool maximised = false;
};

// How much of the caption must lie on a screen for a window to stay where
// it is: enough to take it there with the mouse.
inline constexpr int kGripWidth = 100;
inline constexpr int kGripHeight = 20;

// The placement state.ini holds; nothing when a key is missing, no number,
// or gives an empty or absurd rectangle (beyond the 16-bit coordinates
// windows have).
std::optional<MainPlacement> ReadMainPlacement(const UserState& state);
void WriteMainPlacement(UserState& state, const MainPlacement& placement);

// The automatic refresh's toggle as state.ini remembers it; nothing when
// the key is missing or neither 0 nor 1.
std::optional<bool> ReadAutoRefresh(const UserState& state);
void WriteAutoRefresh(UserState& state, bool on);

// The adapter view as state.ini remembers it: an adapter's address, or
// empty for every adapter at once (also when the key is missing or holds
// no address).
std::string ReadAdapterView(const UserState& state);
void WriteAdapterView(UserState& state, const std::string& address);

// `rect` at least `minimum` large, its top-left corner kept.
QuorUI::UIRect ClampToMinimum(const QuorUI::UIRect& rect, QuorUI::UISize minimum);

// `rect` brought onto the screens whose work areas are `workAreas` (the
// primary first): kept where it is when kGripWidth x kGripHeight of its
// caption (its top `captionHeight` pixels) lies on one; otherwise no larger
// than the work area it overlaps most (else the primary's), but at least
// `minimum`, and centred on it. Unchanged without work areas.
QuorUI::UIRect BringOnScreen(const QuorUI::UIRect& rect, const std::vector<QuorUI::UIRect>& workAreas,
                             QuorUI::UISize minimum, int captionHeight);

}  // namespace fendrel
