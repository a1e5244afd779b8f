/*
 * Keeps a named, ordered list of draw attributes that the object owns. Parsing appends to the list
 * and lookups scan it from the front, so among duplicate names the earliest wins.
 */
#include "ui/core/BaseSkin.h"

#include <tinyxml2.h>

#include "ui/core/Dpi.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

CBaseSkin::CBaseSkin(const CBaseSkin& other) : name_(other.name_) {
    for (const auto& a : other.attributes_) attributes_.push_back(CloneDrawAttribute(*a));
}

CBaseSkin& CBaseSkin::operator=(const CBaseSkin& other) {
    if (this != &other) {
        // All cloning happens in the temporary, so a throw there leaves this object unchanged.
        // Pointers earlier obtained from Find dangle once the old list is replaced.
        CBaseSkin copy(other);
        name_ = std::move(copy.name_);
        attributes_ = std::move(copy.attributes_);
    }
    return *this;
}

void CBaseSkin::ParseAttributes(const tinyxml2::XMLElement& element) {
    if (const char* n = element.Attribute("name")) name_ = Utf8ToWide(n);
    for (auto* child = element.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        if (auto a = ParseDrawAttribute(*child, DrawAttributeDialect::BaseSkin)) attributes_.push_back(std::move(a));
    }
}

DrawAttribute* CBaseSkin::Find(std::wstring_view name) const {
    for (const auto& a : attributes_) {
        if (a->name == name) return a.get();
    }
    return nullptr;
}

const TextAttribute* CBaseSkin::FindText(std::wstring_view name) const {
    for (const auto& a : attributes_) {
        // The kind test makes the cast valid and passes over other kinds sharing the name.
        if (a->kind == DrawKind::Text && a->name == name) return static_cast<const TextAttribute*>(a.get());
    }
    return nullptr;
}

void CBaseSkin::RescaleAttributes(int from, int to) {
    for (auto& a : attributes_) RescaleDrawAttribute(*a, from, to);
}

}  // namespace QuorUI
