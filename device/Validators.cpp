#include "device/Validators.h"

#include <regex>

bool IsDottedQuad(std::string_view text) {
    if (text.empty() || text.size() > 15) return false;
    int dots = 0;
    int number = 0;
    for (char c : text) {
        if (c == '.') {
            ++dots;
            number = 0;
        } else if (c >= '0' && c <= '9') {
            // At most 15 characters, so the number cannot overflow.
            number = number * 10 + (c - '0');
            if (number > 255) return false;
        } else {
            return false;
        }
    }
    return dots == 3;
}

bool SplitDottedQuad(std::string_view text, std::array<std::string, 4>& parts) {
    if (text.empty() || text.front() == '.') return false;
    std::size_t dots = 0;
    for (char c : text) dots += c == '.';
    if (dots != 3) return false;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t end = i < 3 ? text.find('.', start) : text.size();
        parts[static_cast<std::size_t>(i)] = std::string(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

namespace {
bool matches(std::string_view text, const std::regex& re) {
    return std::regex_match(text.begin(), text.end(), re);
}
}  // namespace

bool IsMacAddress(std::string_view text) {
    static const std::regex re("^([a-fA-F0-9]{2}:){5}([a-fA-F0-9]{2})$");
    return matches(text, re);
}

bool IsSerialNumber(std::string_view text) {
    static const std::regex re("^([0-9]{12})$");
    return matches(text, re);
}

bool IsPortNumber(std::string_view text) {
    // Five digits at most before converting: a long run of digits must not
    // wrap around into the valid range.
    static const std::regex re("^[1-9]\\d*$");
    if (text.size() > 5 || !matches(text, re)) return false;
    return std::stoul(std::string(text)) <= 65535;
}

bool IsHostOrIp(std::string_view text) {
    // Neither form is longer than 255 characters; checking that first keeps
    // the matcher's work bounded on long input.
    if (text.size() > 255) return false;
    static const std::regex ip(
        "((25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))\\.){3}(25[0-5]|2[0-4]\\d|((1\\d{2})|([1-9]?\\d)))");
    static const std::regex host(
        "^(?=^.{3,255}$)(http(s)?:\\/\\/)?(www\\.)?[a-zA-Z0-9][-a-zA-Z0-9]{0,62}(\\.[a-zA-Z0-9][-a-zA-Z0-9]{0,62})+"
        "(:\\d+)*(\\/\\w+\\.\\w+)*$");
    return matches(text, ip) || matches(text, host);
}
