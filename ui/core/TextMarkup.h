// The small mark-up of text attributes: "<font name=...>", "<normal>" and
// "<blank/>" pieces drawn one after another on the same line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// One top-level element of a mark-up: its tag, attributes and inner text.
struct MarkupElement {
    std::wstring tag;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    std::wstring text;
    // The attribute's value; empty when absent.
    std::wstring Attribute(std::wstring_view name) const;
    bool HasAttribute(std::wstring_view name) const;
};

// Every top-level element of a mark-up, in order, whatever its tag (text
// between elements is dropped); nothing when the mark-up does not parse.
std::optional<std::vector<MarkupElement>> ParseMarkupElements(std::wstring_view text);

}  // namespace QuorUI
