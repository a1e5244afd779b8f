#include "runtime/Console.h"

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

std::vector<std::string> utf8Arguments(int argc, char** argv) {
    // The arguments are bytes as the shell passed them, UTF-8 in a UTF-8 locale.
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace sys
