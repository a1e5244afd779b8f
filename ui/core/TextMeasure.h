// How wide a text is in one of the skin's fonts, for placing a control right
// after a text that another control shows.
#pragma once

#include <string_view>

namespace QuorUI {

class CSkinManager;

// Width in pixels of `text` in the skin font `fontId` made for `dpi`; 0 when
// the skin has no such font or nothing can measure (the native build).
int MeasureTextWidth(CSkinManager& manager, std::wstring_view fontId, std::wstring_view text, int dpi = 96);

}  // namespace QuorUI
