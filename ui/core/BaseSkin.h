// CBaseSkin: a named list of draw attributes, the base of the menu skin parts,
// which look their attributes up by name ("normal", "hot", "separator", ...).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/DrawAttribute.h"

namespace tinyxml2 {
class XMLElement;
}

namespace QuorUI {

class CBaseSkin {
public:
    CBaseSkin() = default;
    virtual ~CBaseSkin() = default;
    CBaseSkin(const CBaseSkin& other);
    CBaseSkin& operator=(const CBaseSkin& other);

    // Reads the element's "name" and its image, text, roundrect and line
    // children (text reads only font, singleline, textcolor and alignments;
    // roundrect no alpha). Appends to what is there.
    virtual void ParseAttributes(const tinyxml2::XMLElement& element);

    const std::wstring& Name() const { return name_; }
    // The first attribute of that name, of any kind; null when none.
    DrawAttribute* Find(std::wstring_view name) const;
    const TextAttribute* FindText(std::wstring_view name) const;
    const std::vector<std::unique_ptr<DrawAttribute>>& Attributes() const { return attributes_; }
    void Add(std::unique_ptr<DrawAttribute> attribute) { attributes_.push_back(std::move(attribute)); }
    // Every attribute's lengths from `from` DPI to `to` (ui/core/Dpi.h).
    void RescaleAttributes(int from, int to);

private:
    std::wstring name_;
    std::vector<std::unique_ptr<DrawAttribute>> attributes_;
};

}  // namespace QuorUI
