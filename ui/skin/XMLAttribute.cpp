/*
 * Parses skin XML into a TinyXML-2 document and reads, writes and walks it one element at a time.
 * After ParseSkinXml succeeds, a CXMLAttribute is bound to an element that the document owns, so
 * the document must outlive it. Getters fetch the UTF-8 value through Raw, widen it and hand it to
 * the shared value parsers; the numeric and boolean setters end in SetString.
 */
#include "ui/skin/XMLAttribute.h"

#include "ui/skin/SkinValues.h"
#include "ui/skin/Utf.h"

#include <tinyxml2.h>

namespace QuorUI {

namespace {

// The skin may carry a comment before its XML declaration, which TinyXML-2
// refuses; the declaration says nothing the parser needs (UTF-8 either way),
// so a declaration behind leading comments is blanked out.
void BlankLateDeclaration(std::string& xml) {
    std::size_t pos = 0;
    // A UTF-8 byte order mark is stepped over, as otherwise it would hide the first comment from
    // the search.
    if (xml.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
    bool sawComment = false;
    for (;;) {
        pos = xml.find_first_not_of(" \t\r\n", pos);
        if (pos == std::string::npos) return;
        if (xml.compare(pos, 4, "<!--") != 0) break;
        std::size_t end = xml.find("-->", pos + 4);
        if (end == std::string::npos) return;
        pos = end + 3;
        sawComment = true;
    }
    // A declaration with no comment before it is left alone, since the library accepts it there.
    if (!sawComment || xml.compare(pos, 5, "<?xml") != 0) return;
    std::size_t end = xml.find("?>", pos);
    if (end == std::string::npos) return;
    // Overwriting with the same number of spaces keeps the byte offsets of everything after it.
    xml.replace(pos, end + 2 - pos, end + 2 - pos, ' ');
}

}  // namespace

bool ParseSkinXml(tinyxml2::XMLDocument& doc, std::string_view bytes) {
    // The blanking needs a writable copy. Parse makes its own copy in turn, so this one may end
    // with the function.
    std::string text(bytes);
    BlankLateDeclaration(text);
    return doc.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS;
}

const char* CXMLAttribute::Raw(const wchar_t* name) const {
    if (!element_) return nullptr;
    // The temporary name lives until the call returns; the result points into the document's
    // storage, not into the temporary.
    return element_->Attribute(WideToUtf8(name).c_str());
}

void CXMLAttribute::SetBool(const wchar_t* name, bool value) {
    // These are the spellings GetBool reads back: it takes only "true" as true.
    SetString(name, value ? L"true" : L"false");
}

void CXMLAttribute::SetUInt(const wchar_t* name, unsigned value) {
    SetString(name, std::to_wstring(value));
}

void CXMLAttribute::SetInt(const wchar_t* name, int value) {
    SetString(name, std::to_wstring(value));
}

void CXMLAttribute::SetInt(const wchar_t* name, long long value) {
    SetString(name, std::to_wstring(value));
}

void CXMLAttribute::SetString(const wchar_t* name, const std::wstring& value) {
    // Writing through an unbound reader does nothing and gives no sign of it.
    if (!element_) return;
    element_->SetAttribute(WideToUtf8(name).c_str(), WideToUtf8(value).c_str());
}

std::wstring CXMLAttribute::GetTagName() const {
    if (!element_ || !element_->Name()) return std::wstring();
    return Utf8ToWide(element_->Name());
}

bool CXMLAttribute::HasAttribute(const wchar_t* name) const {
    return Raw(name) != nullptr;
}

std::wstring CXMLAttribute::GetString(const wchar_t* name, const std::wstring& def) const {
    const char* raw = Raw(name);
    return raw ? Utf8ToWide(raw) : def;
}

int CXMLAttribute::GetInt(const wchar_t* name, int def) const {
    const char* raw = Raw(name);
    // The default covers only a missing attribute. A value of "abc" with default 10 gives 0, and
    // GetBool likewise returns false for "1" even when its default is true.
    return raw ? ParseSkinInt(Utf8ToWide(raw)) : def;
}

bool CXMLAttribute::GetBool(const wchar_t* name, bool def) const {
    const char* raw = Raw(name);
    return raw ? ParseSkinBool(Utf8ToWide(raw)) : def;
}

ColorRef CXMLAttribute::GetColor(const wchar_t* name) const {
    const char* raw = Raw(name);
    return raw ? ParseRgbText(Utf8ToWide(raw)) : 0;
}

SkinRect CXMLAttribute::GetRect(const wchar_t* name, const SkinRect& def) const {
    const char* raw = Raw(name);
    return raw ? ParseRectText(Utf8ToWide(raw)) : def;
}

bool CXMLAttribute::FirstChild(CXMLAttribute& other) const {
    tinyxml2::XMLElement* child = element_ ? element_->FirstChildElement() : nullptr;
    if (!child) return false;
    // The child is fetched before binding, so `other` may be this same object. When there is none,
    // `other` keeps its old binding.
    other.Bind(child);
    return true;
}

// Passing the reader itself steps it along a list of siblings; at the end it stays on the last
// one, so the loop must test the result.
bool CXMLAttribute::NextSibling(CXMLAttribute& other) const {
    tinyxml2::XMLElement* next = element_ ? element_->NextSiblingElement() : nullptr;
    if (!next) return false;
    other.Bind(next);
    return true;
}

}  // namespace QuorUI
