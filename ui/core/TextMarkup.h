// The small mark-up of text attributes: "<font name=...>", "<normal>" and
// "<blank/>" pieces drawn one after another on the same line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QuorUI {

struct MarkupPiece {
    enum class Kind { Font, Normal, Blank };
    Kind kind = Kind::Normal;
    std::wstring fontAttribute;  // Font: the name of the text attribute to draw with
    std::wstring text;           // the inner text (one space for Blank)
};

struct MarkupResult {
    enum class Kind {
        Invalid,  // does not parse: the attribute draws nothing
        Plain,    // no elements: the whole text is drawn as it is
        Pieces,
    };
    Kind kind = Kind::Invalid;
    std::vector<MarkupPiece> pieces;
};

MarkupResult ParseMarkup(std::wstring_view text);

}  // namespace QuorUI
