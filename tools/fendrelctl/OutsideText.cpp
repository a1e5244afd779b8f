#include "tools/fendrelctl/OutsideText.h"

#include "runtime/Csv.h"

#include <cstdio>

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void makeStringsValid(Json::Value& v) {
    if (v.isString()) {
        v = validUtf8(v.asString());
    } else if (v.isArray() || v.isObject()) {
        for (Json::Value& member : v) makeStringsValid(member);
    }
}

}  // namespace

std::string terminalText(std::string_view text, bool keepLineFeeds) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        char32_t c;
        const bool wellFormed = nextUtf8(text, at, c);
        if (wellFormed && (!isControl(c) || (keepLineFeeds && c == '\n'))) {
            out.append(text.substr(from, at - from));
        } else {
            // A malformed byte and a control character (C1 ones below U+00A0) both fit two digits.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    return out;
}

std::string withoutControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        char32_t c;
        if (nextUtf8(text, at, c) && isControl(c)) continue;
        out.append(text.substr(from, at - from));
    }
    return out;
}

std::string csvOutput(std::vector<std::vector<std::string>> rows, bool terminal) {
    if (terminal)
        for (auto& row : rows)
            for (std::string& field : row) field = withoutControls(field);
    return csvText(rows);
}

std::string jsonText(Json::Value value, bool oneLine) {
    makeStringsValid(value);
    Json::StreamWriterBuilder writer;
    writer["indentation"] = oneLine ? "" : "  ";
    // Chinese as it is, not as \u escapes; only valid UTF-8 may be written so.
    writer["emitUTF8"] = true;
    return Json::writeString(writer, value);
}
