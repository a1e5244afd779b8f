#include "runtime/Utf8Text.h"

bool nextUtf8(std::string_view text, std::size_t& at, char32_t& c) {
    const auto octet = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = octet(at);
    c = lead;
    if (lead < 0x80) {
        ++at;
        return true;
    }
    const std::size_t size = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (size == 0 || text.size() - at < size) {
        ++at;
        return false;
    }
    char32_t value = lead & (0x7Fu >> size);
    bool wellFormed = true;
    for (std::size_t k = 1; wellFormed && k < size; ++k) {
        wellFormed = (octet(at + k) & 0xC0) == 0x80;
        value = value << 6 | (octet(at + k) & 0x3Fu);
    }
    // The shortest form only, and only what Unicode assigns code points to.
    const char32_t least = size == 2 ? 0x80 : size == 3 ? 0x800 : 0x10000;
    if (!wellFormed || value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++at;
        return false;
    }
    c = value;
    at += size;
    return true;
}

std::string validUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t from = at;
        char32_t c;
        if (nextUtf8(text, at, c))
            out.append(text.substr(from, at - from));
        else
            out += "\xEF\xBF\xBD";
    }
    return out;
}
