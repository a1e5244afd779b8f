#include "ui/core/TextMarkup.h"

#include <tinyxml2.h>

#include "ui/skin/Utf.h"

namespace QuorUI {

MarkupResult ParseMarkup(std::wstring_view text) {
    MarkupResult result;
    const std::string xml = "<text>" + WideToUtf8(text) + "</text>";
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) return result;
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root == nullptr) return result;
    const tinyxml2::XMLElement* child = root->FirstChildElement();
    if (child == nullptr) {
        result.kind = MarkupResult::Kind::Plain;
        return result;
    }
    result.kind = MarkupResult::Kind::Pieces;
    for (; child != nullptr; child = child->NextSiblingElement()) {
        const std::string_view tag = child->Name();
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
            continue;
        }
        result.pieces.push_back(std::move(piece));
    }
    return result;
}

}  // namespace QuorUI
