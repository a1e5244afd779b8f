#include "runtime/Csv.h"

#include "runtime/Utf8Text.h"

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "60", "0.5", "60 dBm": digits, maybe a fraction, maybe a space and a word.
bool isNumberWithUnit(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && isDigit(text[at])) ++at;
    if (at == 0) return false;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction = ++at;
        while (at < text.size() && isDigit(text[at])) ++at;
        if (at == fraction) return false;
    }
    if (at == text.size()) return true;
    if (text[at] != ' ' || ++at == text.size()) return false;
    while (at < text.size() && isLetter(text[at])) ++at;
    return at == text.size();
}

bool readsAsFormula(std::string_view text) {
    if (text.empty()) return false;
    switch (text[0]) {
        case '=':
        case '+':
        case '@':
        case '\t':
        case '\r':
            return true;
        // A minus runs as arithmetic ("-1+1", "- 1", "-x"), except for a
        // plain number with or without a unit ("-60", "-60 dBm", "-0.5")
        // and our "- -", which is no SN.
        case '-':
            return text != "- -" && !isNumberWithUnit(text.substr(1));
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
