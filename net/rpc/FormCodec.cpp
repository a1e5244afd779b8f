/*
 * Turns bytes into form coding and back, so that JSON text can travel as an RPC body. Encoding
 * cannot fail, but decoding can, and it reports that only through an empty result, which looks the
 * same as the result for empty input. The decoder accepts more than the encoder writes, such as
 * "+" for a space and lower-case hex digits.
 */
#include "net/rpc/FormCodec.h"

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Marks a character that is not a hex digit; readEscape stops there.
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The two characters of an escape read as a formatted hex read of an int
// would read them.
bool readEscape(char first, char second, int& value) {
    const char chars[2] = {first, second};
    int i = 0;
    while (i < 2 && isBlank(chars[i])) ++i;
    bool negative = false;
    if (i < 2 && (chars[i] == '+' || chars[i] == '-')) negative = chars[i++] == '-';
    int n = 0;
    bool any = false;
    for (; i < 2 && hexDigit(chars[i]) >= 0; ++i) {
        n = n * 16 + hexDigit(chars[i]);
        any = true;
    }
    // "4G" gives 4, "-1" gives -1, and "G4" gives no number at all.
    value = negative ? -n : n;
    return any;
}

}  // namespace

std::string FormEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Through a signed char, a byte from 0x80 up would be negative and index outside kHex. As
        // unsigned, 0xE9 gives 14 and 9, hence "%E9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            int value = 0;
            // i is below the size here, so the subtraction cannot wrap; the check keeps both reads
            // on the next line inside the text.
            if (text.size() - i < 3) return {};  // the escape is cut short
            if (!readEscape(text[i + 1], text[i + 2], value)) return {};
            // Keeping the low byte makes "%-1" the byte 0xFF.
            out.push_back(static_cast<char>(value & 0xFF));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
