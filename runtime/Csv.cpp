/*
 * Builds spreadsheet text in two forms from the same guarded fields. The CSV path nests field,
 * record and whole text, and quotes where needed; the tab-separated path has no quoting and
 * replaces separators inside a field instead.
 */
#include "runtime/Csv.h"

#include "runtime/Utf8Text.h"

namespace {

bool readsAsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text[0]) {
        case '=':
        case '+':
        case '@':
        case '\t':
        case '\r':
            return true;
        // "-60" and "-60 dBm" are numbers and our "- -" is no SN; "-x", "-1+x(..."
        // and "-1+x|..." would run.
        case '-':
            // "-60 dBm" passes: a digit follows the minus and none of the three characters occurs.
            // A lone "-" counts as a formula.
            return text.size() == 1 || (text[1] != ' ' && (text[1] < '0' || text[1] > '9')) ||
                   text.find_first_of("(|!") != std::string_view::npos;
        default:
            return false;
    }
}

// The text as a spreadsheet may read it: valid UTF-8, behind an apostrophe
// when it would run as a formula.
std::string guardedText(std::string_view text) {
    std::string value;
    if (readsAsFormula(text)) value += '\'';
    return value + validUtf8(text);
}

}  // namespace

std::string csvField(std::string_view text) {
    // Guarding comes before quoting, so the apostrophe lands inside the quotes: =A,"B" becomes
    // "'=A,""B""".
    const std::string value = guardedText(text);
    if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvRecord(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += csvField(fields[i]);
    }
    return line + "\r\n";
}

std::string csvText(const std::vector<std::vector<std::string>>& rows) {
    std::string text(kUtf8Bom);
    for (const auto& row : rows) text += csvRecord(row);
    return text;
}

std::string tabSeparatedText(const std::vector<std::vector<std::string>>& rows) {
    std::string text;
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0) text += '\t';
            std::string field = guardedText(row[i]);
            // Replaced only after guarding, which must still see a leading tab: a tab followed by
            // x becomes an apostrophe, a space and x.
            for (char& c : field) {
                if (c == '\t' || c == '\r' || c == '\n') c = ' ';
            }
            text += field;
        }
        text += "\r\n";
    }
    return text;
}
