/*
 * Looks up texts by key in a sorted two-language table and fills in their named arguments. tr
 * finds the row by binary search and takes the column of the selected language, which one
 * process-wide atomic holds; format passes that text on to fill. Filling and argumentsOf go
 * through the same scan, so they agree on what counts as an argument.
 */
#include "runtime/Texts.h"

#include <algorithm>
#include <atomic>
#include <cctype>

namespace texts {

namespace {

std::atomic<Language> g_language{Language::Chinese};

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const Row* find(std::string_view key) {
    const Row* end = tableEnd();
    // The comparison goes byte by byte, so the table must be sorted the same way or existing keys
    // are missed.
    const Row* row = std::lower_bound(tableBegin(), end, key,
                                      [](const Row& r, std::string_view k) { return std::string_view(r.key) < k; });
    // lower_bound stops at the first key not below the wanted one, which may be a larger key or
    // the end, so equality is checked here.
    return row != end && std::string_view(row->key) == key ? row : nullptr;
}

// Calls `text(piece)` for the literal pieces and `argument(name)` for each
// "{name}" of `pattern`; "{{" is a literal "{", an unclosed "{" is literal.
template <class Text, class Argument>
void scan(std::string_view pattern, Text text, Argument argument) {
    // For "a{{b{n}" text receives "a", "{" and "b" (and an empty piece is possible between
    // neighbours), then argument receives "n".
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        if (open == std::string_view::npos) break;
        text(pattern.substr(at, open - at));
        if (open + 1 < pattern.size() && pattern[open + 1] == '{') {
            text("{");
            at = open + 2;
            continue;
        }
        const std::size_t close = pattern.find('}', open);
        if (close == std::string_view::npos) {
            text(pattern.substr(open));
            return;
        }
        // The name runs to the first "}": "{}" gives an empty name and "{a{b}" gives "a{b".
        argument(pattern.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    if (at < pattern.size()) text(pattern.substr(at));
}

}  // namespace

std::optional<Language> parseChoice(std::string_view text) {
    const std::string t = lower(text);
    for (const char* zh : {"zh-cn", "zh", "zh_cn", "chs", "chinese"}) {
        if (t == zh) return Language::Chinese;
    }
    for (const char* en : {"en", "en-us", "en_us", "english"}) {
        if (t == en) return Language::English;
    }
    return std::nullopt;
}

Language choose(std::string_view configured, bool systemIsChinese) {
    if (const auto asked = parseChoice(configured)) return *asked;
    return systemIsChinese ? Language::Chinese : Language::English;
}

bool localeNameIsChinese(std::string_view locale) {
    return locale.size() >= 2 && locale.substr(0, 2) == "zh";
}

void select(Language language) {
    g_language = language;
}

Language current() {
    return g_language;
}

const char* code(Language language) {
    return language == Language::English ? "en" : "zh-CN";
}

std::string tr(std::string_view key, Language language) {
    const Row* row = find(key);
    if (row == nullptr) return std::string(key);
    return language == Language::English ? row->english : row->chinese;
}

std::string tr(std::string_view key) {
    return tr(key, current());
}

namespace {
std::string fillFrom(std::string_view pattern, const Arg* begin, const Arg* end) {
    std::string out;
    scan(
        pattern, [&](std::string_view piece) { out += piece; },
        [&](std::string_view name) {
            const Arg* arg = std::find_if(begin, end, [&](const Arg& a) { return a.first == name; });
            if (arg != end) {
                // The value is not scanned again, so braces inside it stay literal. With duplicate
                // names the first argument wins.
                out += arg->second;
            } else {
                // A name without an argument keeps its braces in the result.
                out.append("{").append(name).append("}");
            }
        });
    return out;
}
}  // namespace

std::string fill(std::string_view pattern, std::initializer_list<Arg> args) {
    return fillFrom(pattern, args.begin(), args.end());
}

std::string fill(std::string_view pattern, const std::vector<Arg>& args) {
    return fillFrom(pattern, args.data(), args.data() + args.size());
}

std::string format(std::string_view key, std::initializer_list<Arg> args) {
    // The temporary string from tr lives until fill has returned, so the view of it stays valid.
    return fill(tr(key), args);
}

std::vector<std::string> argumentsOf(std::string_view pattern) {
    std::vector<std::string> names;
    // A name used twice is listed twice.
    scan(
        pattern, [](std::string_view) {}, [&](std::string_view name) { names.emplace_back(name); });
    return names;
}

}  // namespace texts
