// A plain text table for the terminal: columns padded to the widest cell,
// counting East Asian wide characters as two columns.
#pragma once

#include <string>
#include <vector>

class TextTable {
public:
    explicit TextTable(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void addRow(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    std::string render() const;

    // Terminal columns taken by a UTF-8 text.
    static std::size_t displayWidth(const std::string& utf8);

private:
    std::vector<std::vector<std::string>> rows_;
};
