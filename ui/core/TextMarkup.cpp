/*
 * Turns small XML fragments into lists of wide-string records. Both parsers go through
 * ParseWrapped, which supplies the single root that XML demands, then walk the root's direct
 * children in document order. ParseMarkup keeps three known tags as drawable pieces, while
 * ParseMarkupElements keeps every tag with its attributes. The results hold converted copies, so
 * they outlive the parsed document.
 */
#include "ui/core/TextMarkup.h"

#include <tinyxml2.h>

#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// The mark-up wrapped in one root element and parsed; null when it does not parse.
const tinyxml2::XMLElement* ParseWrapped(tinyxml2::XMLDocument& doc, std::wstring_view text) {
    // Empty text becomes "<text></text>", which still parses, so it counts as plain rather than
    // invalid.
    const std::string xml = "<text>" + WideToUtf8(text) + "</text>";
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return nullptr;
    // The element belongs to `doc`, so the caller must keep the document alive while it uses the
    // pointer.
    return doc.RootElement();
}

}  // namespace

MarkupResult ParseMarkup(std::wstring_view text) {
    MarkupResult result;
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = ParseWrapped(doc, text);
    if (root == nullptr) return result;
    const tinyxml2::XMLElement* child = root->FirstChildElement();
    if (child == nullptr) {
        result.kind = MarkupResult::Kind::Plain;
        return result;
    }
    result.kind = MarkupResult::Kind::Pieces;
    for (; child != nullptr; child = child->NextSiblingElement()) {
        const std::string_view tag = child->Name();
        // GetText gives null for an empty element, hence the null checks below.
        const char* inner = child->GetText();
        MarkupPiece piece;
        if (tag == "font") {
            piece.kind = MarkupPiece::Kind::Font;
            const char* name = child->Attribute("name");
            piece.fontAttribute = name != nullptr ? Utf8ToWide(name) : std::wstring();
            piece.text = inner != nullptr ? Utf8ToWide(inner) : std::wstring();
        } else if (tag == "normal") {
            piece.kind = MarkupPiece::Kind::Normal;
            piece.text = inner != nullptr ? Utf8ToWide(inner) : std::wstring();
        } else if (tag == "blank") {
            piece.kind = MarkupPiece::Kind::Blank;
            piece.text = L" ";
        } else {
            // An unknown tag yields no piece, yet the kind stays Pieces, so `pieces` can be empty.
            continue;
        }
        result.pieces.push_back(std::move(piece));
    }
    return result;
}

std::wstring MarkupElement::Attribute(std::wstring_view name) const {
    for (const auto& [key, value] : attributes) {
        if (key == name) return value;
    }
    return {};
}

// Tells an attribute with an empty value from an absent one, which Attribute cannot.
bool MarkupElement::HasAttribute(std::wstring_view name) const {
    for (const auto& attribute : attributes) {
        if (attribute.first == name) return true;
    }
    return false;
}

std::optional<std::vector<MarkupElement>> ParseMarkupElements(std::wstring_view text) {
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = ParseWrapped(doc, text);
    if (root == nullptr) return std::nullopt;
    std::vector<MarkupElement> elements;
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        MarkupElement element;
        element.tag = Utf8ToWide(child->Name());
        for (const tinyxml2::XMLAttribute* a = child->FirstAttribute(); a != nullptr; a = a->Next()) {
            element.attributes.emplace_back(Utf8ToWide(a->Name()), Utf8ToWide(a->Value()));
        }
        if (const char* inner = child->GetText()) element.text = Utf8ToWide(inner);
        elements.push_back(std::move(element));
    }
    return elements;
}

}  // namespace QuorUI
