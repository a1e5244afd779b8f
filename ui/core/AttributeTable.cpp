/*
 * Turns attribute text into typed values and back for the rows of the attribute tables. The
 * integer, boolean and anchor readers first check whether the whole text is valid and log it if
 * not, then return what the lenient parser makes of it, so a bad value costs a log line and not
 * the read. Colours are read without a check here and written through RgbText.
 */
#include "ui/core/AttributeTable.h"

#include <cwctype>

#include "runtime/Log.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// Whether the text reads completely as an int (blanks and a sign allowed).
bool IsCleanInt(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
    std::size_t digits = i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
    // Needs at least one digit and nothing after the last: "-5" passes, while "", "-" and "12 "
    // fail, as only leading blanks are skipped.
    return i > digits && i == text.size();
}

}  // namespace

void NoteBadAttributeValue(const wchar_t* attribute, std::wstring_view value, const char* expected) {
    theLogger.Print(LogLevel::Warning, "skin: attribute \"%s\" value \"%s\" is not %s; read as far as it goes",
                    WideToUtf8(attribute).c_str(), WideToUtf8(value).c_str(), expected);
}

std::wstring RgbText(UIColor color) {
    // With parts up to 255 the longest text, "RGB(255,255,255)", has 16 characters and fits.
    wchar_t text[20] = L"RGB(";
    wchar_t* p = text + 4;
    const int parts[] = {ColorR(color), ColorG(color), ColorB(color)};
    for (int part : parts) {
        if (part >= 100) *p++ = static_cast<wchar_t>(L'0' + part / 100);
        // For 105 this writes 105 / 10 % 10 = 0 and keeps the middle zero; 7 skips both tests and
        // stays one digit.
        if (part >= 10) *p++ = static_cast<wchar_t>(L'0' + part / 10 % 10);
        *p++ = static_cast<wchar_t>(L'0' + part % 10);
        *p++ = L',';
    }
    // Each part left a comma behind it; the last comma becomes the closing bracket.
    p[-1] = L')';
    return std::wstring(text, static_cast<std::size_t>(p - text));
}

int IntValue::Read(const wchar_t* name, std::wstring_view text) {
    if (!IsCleanInt(text)) NoteBadAttributeValue(name, text, "an integer");
    return ParseSkinInt(text);
}

bool BoolValue::Read(const wchar_t* name, std::wstring_view text) {
    if (text != L"true" && text != L"false") NoteBadAttributeValue(name, text, "\"true\" or \"false\"");
    return ParseSkinBool(text);
}

UIColor RgbValue::Read(const wchar_t*, std::wstring_view text) {
    return ParseRgbText(text);
}

void RgbValue::Write(CXMLAttribute& writer, const wchar_t* name, UIColor value) {
    writer.SetString(name, RgbText(value));
}

int AlignValue::Read(const wchar_t* name, std::wstring_view text) {
    bool allKnown = true;
    const int flags = ParseAlignFlags(text, &allKnown);
    if (!allKnown) NoteBadAttributeValue(name, text, "a set of known anchor names");
    return flags;
}

void AlignValue::Write(CXMLAttribute& writer, const wchar_t* name, int value) {
    writer.SetString(name, FormatAlignFlags(value));
}

}  // namespace QuorUI
