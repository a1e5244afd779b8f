/*
 * Finds the stretches of a text that a font's own face cannot draw, and picks an installed face
 * that can draw a sample. Both public queries select a font into one shared memory DC, read the
 * face's character ranges and test each character against them. That DC's selected font is shared
 * state, so both hold g_lock while they use it; the helpers take no lock and rely on their
 * caller's. Every selection is undone before the lock is let go.
 */
#include "ui/core/FontFallback.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>

namespace QuorUI {

namespace {

// A memory DC for the queries, made once.
HDC QueryDc() {
    static HDC dc = CreateCompatibleDC(nullptr);
    return dc;
}

// The characters the selected font's face maps: its own character map (the
// glyph index calls answer for linked faces too).
std::vector<std::pair<wchar_t, wchar_t>> FaceRanges(HDC dc) {
    std::vector<std::pair<wchar_t, wchar_t>> ranges;
    const DWORD size = GetFontUnicodeRanges(dc, nullptr);
    if (size == 0) return ranges;
    std::vector<std::uint8_t> bytes(size);
    auto* set = reinterpret_cast<GLYPHSET*>(bytes.data());
    // cbThis carries the buffer's size into the second call; the first call, with a null buffer,
    // only measured it.
    set->cbThis = size;
    if (GetFontUnicodeRanges(dc, set) == 0) return ranges;
    for (DWORD i = 0; i < set->cRanges; ++i) {
        const WCRANGE& r = set->ranges[i];
        // Both ends are inclusive, hence the minus one: wcLow 0x20 with 95 glyphs gives 0x20 to
        // 0x7E.
        ranges.emplace_back(r.wcLow, static_cast<wchar_t>(r.wcLow + r.cGlyphs - 1));
    }
    return ranges;
}

bool CjkCharset(int charset) {
    return charset == GB2312_CHARSET || charset == CHINESEBIG5_CHARSET || charset == SHIFTJIS_CHARSET ||
           charset == HANGUL_CHARSET;
}

std::vector<std::pair<int, int>> MissingIn(HDC dc, std::wstring_view text) {
    std::vector<std::pair<int, int>> runs;
    if (text.empty()) return runs;
    const auto ranges = FaceRanges(dc);
    // With no ranges to compare against, nothing is reported missing, so the text stays with its
    // font.
    if (ranges.empty()) return runs;
    const bool cjkFace = CjkCharset(GetTextCharset(dc));
    auto drawn = [&ranges, cjkFace](wchar_t c) {
        // Control characters such as tab and line feed count as drawn, or they would split runs
        // and ask for a fallback.
        if (c < L' ') return true;
        // A CJK character needs a face realized with a CJK character set, even when the ranges
        // list it.
        if (IsCjk(c) && !cjkFace) return false;
        return std::any_of(ranges.begin(), ranges.end(), [c](const auto& r) { return c >= r.first && c <= r.second; });
    };
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
        if (drawn(text[i])) continue;
        // Runs are half-open, so a run ending at i is extended by character i: with only
        // characters 2 and 3 undrawn, {2,3} grows to {2,4}.
        if (!runs.empty() && runs.back().second == i) {
            runs.back().second = i + 1;
        } else {
            runs.emplace_back(i, i + 1);
        }
    }
    return runs;
}

int CALLBACK CollectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM out) {
    // Names starting with @ are the vertical-writing variants of a family, unfit for horizontal
    // text.
    if (lf->lfFaceName[0] != L'@') reinterpret_cast<std::vector<std::wstring>*>(out)->push_back(lf->lfFaceName);
    return 1;
}

// The faces to try, in order: the common faces with Chinese glyphs on
// Windows and on Wine's hosts, then every installed family.
const std::vector<std::wstring>& Candidates() {
    static const std::vector<std::wstring> faces = [] {
        const std::wstring preferred[] = {
            L"Microsoft YaHei",     L"微软雅黑",           L"SimSun", L"宋体", L"Noto Sans CJK SC",
            L"WenQuanYi Micro Hei", L"Droid Sans Fallback"};
        std::vector<std::wstring> installed;
        LOGFONTW lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(QueryDc(), &lf, CollectFamily, reinterpret_cast<LPARAM>(&installed), 0);
        const std::set<std::wstring> have(installed.begin(), installed.end());
        std::vector<std::wstring> out;
        // Preferred names are kept only if enumerated, by exact spelling, which is why some stand
        // in both Latin and Chinese.
        for (const std::wstring& f : preferred) {
            if (have.count(f) != 0) out.push_back(f);
        }
        for (const std::wstring& f : installed) {
            // Enumeration with DEFAULT_CHARSET can report a family once per character set, so
            // repeats are dropped here.
            if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
        }
        return out;
    }();
    return faces;
}

bool FaceDrawsAll(const LOGFONTW& base, const std::wstring& face, std::wstring_view sample) {
    LOGFONTW lf = base;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    lf.lfCharSet = static_cast<BYTE>(FallbackCharset(sample));
    HFONT font = CreateFontIndirectW(&lf);
    if (font == nullptr) return false;
    HGDIOBJ old = SelectObject(QueryDc(), font);
    wchar_t realized[LF_FACESIZE] = {};
    GetTextFaceW(QueryDc(), LF_FACESIZE, realized);
    // Asked by name: a face the system put in its place does not count.
    const bool all = face == realized && MissingIn(QueryDc(), sample).empty();
    // The old font goes back first, because GDI must not delete a font that is still selected.
    SelectObject(QueryDc(), old);
    DeleteObject(font);
    return all;
}

std::mutex g_lock;

}  // namespace

bool IsCjk(wchar_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

int FallbackCharset(std::wstring_view sample) {
    return std::any_of(sample.begin(), sample.end(), IsCjk) ? GB2312_CHARSET : DEFAULT_CHARSET;
}

std::vector<std::pair<int, int>> MissingGlyphRuns(FontHandle font, std::wstring_view text) {
    if (font == nullptr) return {};
    std::lock_guard<std::mutex> hold(g_lock);
    HGDIOBJ old = SelectObject(QueryDc(), static_cast<HFONT>(font));
    auto runs = MissingIn(QueryDc(), text);
    SelectObject(QueryDc(), old);
    return runs;
}

std::wstring FallbackFace(FontHandle font, std::wstring_view sample) {
    LOGFONTW base{};
    if (font == nullptr || sample.empty() || GetObjectW(static_cast<HFONT>(font), sizeof base, &base) != sizeof base) {
        return {};
    }
    static std::map<unsigned, std::wstring> chosen;
    // Choices are remembered per 256 characters, by the first one: U+4E2D falls in block 0x4E.
    const unsigned block = static_cast<unsigned>(sample.front()) >> 8;
    std::lock_guard<std::mutex> hold(g_lock);
    // The block speaks only for the first character, so the remembered face is tested again with
    // the whole sample and this font's attributes.
    if (auto it = chosen.find(block); it != chosen.end() && FaceDrawsAll(base, it->second, sample)) return it->second;
    for (const std::wstring& face : Candidates()) {
        if (face != base.lfFaceName && FaceDrawsAll(base, face, sample)) return chosen[block] = face;
    }
    return {};
}

}  // namespace QuorUI
