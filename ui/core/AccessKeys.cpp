/*
 * Scans a control's text once, left to right, for "&" marks, either to find the marked letter or
 * to strip the marks.
 */
#include "ui/core/AccessKeys.h"

#include <cwctype>

namespace QuorUI {

wchar_t AccessKeyOf(std::wstring_view text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] == L'&') {
            // Without this skip, "&&S" would report S as its key.
            ++i;
            continue;
        }
        return static_cast<wchar_t>(std::towupper(text[i + 1]));
    }
    return 0;
}

std::wstring WithoutAccessKey(std::wstring_view text) {
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone ampersand at the very end marks nothing and stays.
        if (text[i] != L'&' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        if (text[i + 1] == L'&') {
            out += L'&';
            ++i;
            continue;
        }
        // "(&S)" after a text that is not itself Latin goes whole.
        if (i > 0 && text[i - 1] == L'(' && i + 2 < text.size() && text[i + 2] == L')') {
            // Removes the "(" already copied; the skip below passes the letter and ")".
            out.pop_back();
            i += 2;
            continue;
        }
    }
    return out;
}

}  // namespace QuorUI
