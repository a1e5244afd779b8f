/*
 * Takes base and sign from the prefix, then adds up digits until one does not fit. The two
 * prefixes exclude each other: "-0x10" fails at the x.
 */
#include "runtime/IniNumber.h"

#include <climits>

std::optional<long long> parseIniInteger(std::string_view s) {
    if (s.empty() || s.size() > 63) return std::nullopt;
    int base = 10;
    bool negative = false;
    std::size_t i = 0;
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        i = 2;
    } else if (s[0] == '-') {
        negative = true;
        i = 1;
    }
    // A bare "0x" or "-" has no digits.
    if (i == s.size()) return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d = 0;
        if (c >= '0' && c <= '9') {
            d = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            d = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            d = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        // Checked before multiplying, because signed overflow is undefined. The magnitude never
        // exceeds LLONG_MAX, so negating it cannot overflow.
        if (v > (LLONG_MAX - d) / base) return std::nullopt;
        v = v * base + d;
    }
    return negative ? -v : v;
}
