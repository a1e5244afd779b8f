#include "ui/skin/Utf.h"

#include "runtime/Utf8Text.h"

#include <cstdint>

namespace QuorUI {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendCodePoint(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten
            // 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

}  // namespace

std::wstring Utf8ToWide(std::string_view text) {
    std::wstring out;
    // The byte count is an upper bound on the units written, since even a four-byte sequence
    // yields at most two.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3;
            cp = b & 0x07;
        } else {
            // Stray continuation bytes and bytes from F8 up cannot start a sequence; each is
            // replaced singly.
            out.push_back(static_cast<wchar_t>(kReplacement));
            ++i;
            continue;
        }
        // This check keeps the loop below inside the text. Whatever is left at the end collapses
        // into one U+FFFD.
        if (i + static_cast<std::size_t>(extra) >= text.size()) {  // truncated sequence
            out.push_back(static_cast<wchar_t>(kReplacement));
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Overlong forms (a shorter encoding exists) are malformed too.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // The number of extra bytes indexes the smallest value that needs that length. C0 80
        // decodes to 0, below 0x80, and is refused.
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(static_cast<wchar_t>(kReplacement));
            // Only the lead byte is skipped, so the bytes after it are tried afresh: in C3 41 the
            // letter A survives behind one U+FFFD.
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    appendUtf8OfWide(out, text);
    return out;
}

}  // namespace QuorUI
