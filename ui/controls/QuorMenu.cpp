#include "ui/controls/QuorMenu.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

#include "ui/core/ControlFactory.h"
#include "ui/core/Dpi.h"
#include "ui/core/SkinResources.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

namespace {

// A missing attribute, or one that is not a number, reads as 0.
int IntOf(const tinyxml2::XMLElement& e, const char* name) { return e.IntAttribute(name, 0); }

// The match is case-sensitive, and a missing or unknown value counts as left.
SidebarAlign AlignOf(const char* text) {
    if (text == nullptr) return SidebarAlign::Left;
    if (std::strcmp(text, "top") == 0) return SidebarAlign::Top;
    if (std::strcmp(text, "right") == 0) return SidebarAlign::Right;
    if (std::strcmp(text, "bottom") == 0) return SidebarAlign::Bottom;
    return SidebarAlign::Left;
}

}  // namespace

void CMenuFrame::ParseAttributes(const tinyxml2::XMLElement& element) {
    CBaseSkin::ParseAttributes(element);
    leftWidth = IntOf(element, "leftwidth");
    topHeight = IntOf(element, "topheight");
    rightWidth = IntOf(element, "rightwidth");
    bottomHeight = IntOf(element, "bottomheight");
}

void CMenuSidebar::ParseAttributes(const tinyxml2::XMLElement& element) {
    CBaseSkin::ParseAttributes(element);
    align = AlignOf(element.Attribute("align"));
    width = IntOf(element, "width");
    height = IntOf(element, "height");
}

void CMenuItem::CCaption::ParseAttributes(const tinyxml2::XMLElement& element) {
    CBaseSkin::ParseAttributes(element);
    height = IntOf(element, "height");
}

void CMenuItem::ParseAttributes(const tinyxml2::XMLElement& element) {
    CBaseSkin::ParseAttributes(element);
    height = IntOf(element, "height");
    maxWidth = IntOf(element, "maxwidth");
    iconWidth = IntOf(element, "iconwidth");
    iconHeight = IntOf(element, "iconheight");
    if (const auto* c = element.FirstChildElement("caption")) caption.ParseAttributes(*c);
    if (const auto* d = element.FirstChildElement("description")) description.ParseAttributes(*d);
}

void CQuorMenuSkin::ParseAttributes(const tinyxml2::XMLElement& element) {
    // The skin's own attributes are its direct image children ("separator",
    // "check", "radio", "popup", icons); the parts read their own elements.
    CBaseSkin::ParseAttributes(element);
    id = IntOf(element, "id");
    if (const char* n = element.Attribute("name")) skinName = Utf8ToWide(n);
    alpha = IntOf(element, "alpha");
    showDescription = element.BoolAttribute("showdescription", false);
    shaped = element.BoolAttribute("shaped", false);
    for (auto* child = element.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        const char* tag = child->Name();
        if (std::strcmp(tag, "frame") == 0) {
            frame.ParseAttributes(*child);
        } else if (std::strcmp(tag, "sidebar") == 0) {
            // Each sidebar element adds an entry, while a repeated frame or menuitem element is
            // parsed into the same object again.
            sidebars.emplace_back();
            sidebars.back().ParseAttributes(*child);
        } else if (std::strcmp(tag, "menuitem") == 0) {
            item.ParseAttributes(*child);
        }
    }
}

void CQuorMenuSkin::SetDpi(int to) {
    const int from = dpi;
    if (from == to) return;
    RescaleLengths(from, to, frame.leftWidth, frame.topHeight, frame.rightWidth, frame.bottomHeight, item.height,
                   item.maxWidth, item.iconWidth, item.iconHeight, item.caption.height);
    for (CMenuSidebar& s : sidebars) {
        RescaleLengths(from, to, s.width, s.height);
        s.RescaleAttributes(from, to);
    }
    for (CBaseSkin* part :
         {static_cast<CBaseSkin*>(this), static_cast<CBaseSkin*>(&frame), static_cast<CBaseSkin*>(&item),
          static_cast<CBaseSkin*>(&item.caption), static_cast<CBaseSkin*>(&item.description)}) {
        part->RescaleAttributes(from, to);
    }
    dpi = to;
}

int CQuorMenuSkin::SeparatorHeight(ISkinResources* resources) const {
    const DrawAttribute* a = Find(L"separator");
    if (a == nullptr || a->kind != DrawKind::Image) return ScaleToDpi(kDefaultSeparatorHeight, dpi);
    const auto& image = static_cast<const ImageAttribute&>(*a);
    // Image pixels, drawn that much larger at another DPI.
    if (!image.rectpos.IsEmpty()) return ScaleToDpi(image.rectpos.Height(), dpi);
    if (resources != nullptr) {
        if (const int h = SkinImageHeight(*resources, image.picfile); h > 0) return ScaleToDpi(h, dpi);
    }
    return ScaleToDpi(kDefaultSeparatorHeight, dpi);
}

int CQuorMenuSkin::ItemWidth(int textWidth) const {
    const int width = item.iconWidth + textWidth + ScaleToDpi(kMenuTextPadding, dpi);
    return item.maxWidth > 0 ? std::min(width, item.maxWidth) : width;
}

std::wstring MenuItemStateName(bool disabled, bool selected, bool isDefault) {
    // Disabled wins over selected, so a disabled item under the cursor stays "disable"; a selected
    // default item gives "hot-default".
    std::wstring name = disabled ? L"disable" : selected ? L"hot" : L"normal";
    if (isDefault) name += L"-default";
    return name;
}

void RegisterMenuSkinBuilder(CControlFactory& factory) {
    factory.SetMenuSkinBuilder([](CSkinManager&, const CXMLAttribute& element) -> std::shared_ptr<CQuorMenuSkin> {
        auto skin = std::make_shared<CQuorMenuSkin>();
        if (element.Element() != nullptr) skin->ParseAttributes(*element.Element());
        return skin;
    });
}

bool CQuorMenu::Attach(CSkinManager& manager, int skinId) {
    manager_ = &manager;
    skinId_ = skinId;
    // The id is kept as well, because Track looks the skin up again by it.
    skin_ = manager.FindMenuSkin(skinId);
    return skin_ != nullptr;
}

}  // namespace QuorUI
