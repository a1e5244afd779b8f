// Reader (and writer) of one skin XML element's attributes. Names and values
// are UTF-8 in the document and wide text here. A reader bound to nothing
// answers every default, so callers need no null checks.
#pragma once

#include "ui/skin/SkinTypes.h"

#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace QuorUI {

class CXMLAttribute {
public:
    CXMLAttribute() = default;
    explicit CXMLAttribute(tinyxml2::XMLElement* element) : element_(element) {}
    CXMLAttribute(const CXMLAttribute&) = default;
    CXMLAttribute& operator=(const CXMLAttribute&) = default;
    virtual ~CXMLAttribute() = default;

    // Writers: the value is stored as UTF-8 text.
    virtual void SetBool(const wchar_t* name, bool value);
    virtual void SetUInt(const wchar_t* name, unsigned value);
    virtual void SetInt(const wchar_t* name, int value);
    virtual void SetInt(const wchar_t* name, long long value);
    virtual void SetString(const wchar_t* name, const std::wstring& value);

    tinyxml2::XMLElement* Element() const { return element_; }
    void Bind(tinyxml2::XMLElement* element) { element_ = element; }
    bool IsBound() const { return element_ != nullptr; }

    // The element's tag; empty when unbound.
    std::wstring GetTagName() const;

    bool HasAttribute(const wchar_t* name) const;
    std::wstring GetString(const wchar_t* name, const std::wstring& def = std::wstring()) const;
    int GetInt(const wchar_t* name, int def = 0) const;
    bool GetBool(const wchar_t* name, bool def = false) const;
    // The "RGB(r,g,b)" form; 0 when absent.
    ColorRef GetColor(const wchar_t* name) const;
    SkinRect GetRect(const wchar_t* name, const SkinRect& def = SkinRect()) const;

    // Bind `other` to the first child / the next sibling element (text,
    // comments and other nodes are skipped); false when there is none.
    bool FirstChild(CXMLAttribute& other) const;
    bool NextSibling(CXMLAttribute& other) const;

private:
    // The raw UTF-8 value, or null when absent or unbound.
    const char* Raw(const wchar_t* name) const;

    tinyxml2::XMLElement* element_ = nullptr;
};

// Parses skin XML (UTF-8). Unlike TinyXML-2 alone, accepts comments before
// the XML declaration, as skins have always had them.
bool ParseSkinXml(tinyxml2::XMLDocument& doc, std::string_view bytes);

}  // namespace QuorUI
