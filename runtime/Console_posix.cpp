#include "runtime/Console.h"

#include <unistd.h>

namespace sys {

void setupConsole() {}

std::string systemTextToUtf8(std::string_view text) {
    // Without a code page of its own the host reads appliance text as
    // Latin-1; the ASCII that appliances send passes unchanged.
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // The range of the second byte narrows where the lead alone cannot
        // rule out overlong forms, surrogates or code points past U+10FFFF.
        std::size_t tail = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            tail = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            tail = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            tail = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i <= tail) return false;
        for (std::size_t k = 1; k <= tail; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[i + k]);
            if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return false;
        }
        i += tail + 1;
    }
    return true;
}

}  // namespace

bool utf8ToSystemText(std::string_view utf8, std::string& out) {
    // The system text here is UTF-8 itself.
    if (!isValidUtf8(utf8)) return false;
    out.assign(utf8);
    return true;
}

bool standardOutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) == 1;
}

bool utf8ToSystemText(std::string_view utf8, Secret& out) {
    if (!isValidUtf8(utf8)) return false;
    out.assign(utf8);
    return true;
}

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    // The arguments are bytes as the shell passed them, UTF-8 in a UTF-8 locale.
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace sys
