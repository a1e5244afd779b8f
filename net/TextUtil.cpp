/*
 * Cuts, splits, reads and compares short texts without keeping any state between calls. The
 * functions work on views and return copies, so a result outlives the buffer it came from. Digits
 * and letter case are tested as plain ASCII ranges, so the locale has no influence.
 */
#include "net/TextUtil.h"

#include <climits>

std::string TrimText(std::string_view text, std::string_view set, bool left, bool right) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    if (left) {
        while (begin < end && set.find(text[begin]) != std::string_view::npos) ++begin;
    }
    // Stopping at begin, not at 0, makes a text of nothing but set characters come out empty.
    if (right) {
        while (end > begin && set.find(text[end - 1]) != std::string_view::npos) --end;
    }
    return std::string(text.substr(begin, end - begin));
}

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
    std::vector<std::string> pieces;
    if (delimiter.empty()) {
        if (!text.empty()) pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(delimiter, start);
        const std::size_t stop = at == std::string_view::npos ? text.size() : at;
        // With "," the text "a,,b," gives "a" and "b": the double and the final delimiter leave
        // stop equal to start, and nothing is added.
        if (stop > start) pieces.emplace_back(text.substr(start, stop - start));
        if (at == std::string_view::npos) break;
        start = at + delimiter.size();
    }
    return pieces;
}

std::int64_t ReadDecimal(std::string_view text, bool* digits) {
    std::size_t i = 0;
    // The blanks atoi skips (isspace in the C locale).
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Growth stops once the value passes INT_MAX, so the 64-bit sum cannot overflow.
        // "99999999999" stays at 9999999999 after ten digits, the eleventh is skipped, and the
        // clamp below gives 2147483647.
        if (value <= INT_MAX) value = value * 10 + (text[i] - '0');
    }
    if (digits) *digits = any;
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    if (value < INT_MIN) value = INT_MIN;
    return value;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}
