/*
 * Builds padded text tables: addRow stores cells already escaped by terminalText, and render
 * measures and pads those stored strings. Escaping has to come first, since the single byte 0x1b
 * takes four columns once shown as \x1b.
 */
#include "tools/fendrelctl/TextTable.h"

#include "tools/fendrelctl/OutsideText.h"

#include <algorithm>

namespace {

// Inclusive ranges; anything outside them counts as one column, even a combining mark such as
// U+0301.
bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

void TextTable::addRow(const std::vector<std::string>& row) {
    std::vector<std::string>& shown = rows_.emplace_back();
    for (const std::string& cell : row) shown.push_back(terminalText(cell));
}

std::size_t TextTable::displayWidth(const std::string& s) {
    std::size_t width = 0;
    for (std::size_t i = 0; i < s.size();) {
        char32_t c;
        // nextUtf8 moves `i` forward; the loop has no step of its own.
        nextUtf8(s, i, c);
        width += isWide(c) ? 2 : 1;
    }
    return width;
}

std::string TextTable::render() const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        // Rows may differ in length.
        if (widths.size() < row.size()) widths.resize(row.size(), 0);
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
    std::string out;
    for (const auto& row : rows_) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // With a column width of 6, a cell of 4 gets 4 spaces; the last cell gets none.
            if (c + 1 < row.size()) line.append(widths[c] - displayWidth(row[c]) + 2, ' ');
        }
        out += line + "\n";
    }
    return out;
}
