// A plain text table for the terminal: columns padded to the widest cell,
// counting East Asian wide characters as two columns. Cells are shown as
// terminalText shows them: an appliance's text cannot drive the terminal or
// break the table's lines.
#pragma once

#include <string>
#include <vector>

class TextTable {
public:
    explicit TextTable(const std::vector<std::string>& header) { addRow(header); }
    void addRow(const std::vector<std::string>& row);
    std::string render() const;

    // Terminal columns taken by a UTF-8 text.
    static std::size_t displayWidth(const std::string& utf8);

private:
    std::vector<std::vector<std::string>> rows_;
};
