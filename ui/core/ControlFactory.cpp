/*
 * Builds control trees from skin elements through a table of makers keyed by tag, and hands the
 * other skin objects to pluggable builders. CreateChildControls walks the sibling elements and
 * calls itself for the children of each control, so a control is attached to its parent before its
 * own descendants are built. Where no builder is plugged in the result is null, except for images,
 * which fall back to MakeSkinImage.
 */
#include "ui/core/ControlFactory.h"

#include "ui/core/UIBase.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

void CControlFactory::RegisterTag(std::wstring tag, ControlMaker maker) {
    makers_[std::move(tag)] = std::move(maker);
}

bool CControlFactory::HasTag(std::wstring_view tag) const {
    return makers_.find(tag) != makers_.end();
}

std::unique_ptr<CQuorUIBase> CControlFactory::Make(std::wstring_view tag) const {
    // The map's std::less<> comparator allows the search by string view without building a
    // std::wstring.
    auto it = makers_.find(tag);
    return it == makers_.end() ? nullptr : it->second();
}

void CControlFactory::CreateChildControls(CSkinManager& manager, const CXMLAttribute& element, WindowHandle host,
                                          CQuorUIBase* parent) {
    CXMLAttribute child;
    for (bool more = element.FirstChild(child); more; more = child.NextSibling(child)) {
        std::unique_ptr<CQuorUIBase> control = Make(child.GetTagName());
        // An unknown tag skips the element together with everything beneath it.
        if (!control) continue;
        // Host and manager are bound before ParseAttributes, so they are in place while the
        // attributes are read.
        control->SetHost(host);
        control->SetManager(&manager);
        control->ParseAttributes(child);
        // AddChild takes ownership and leaves control empty, so the plain pointer is kept for the
        // recursion below.
        CQuorUIBase* built = control.get();
        if (parent) {
            parent->AddChild(std::move(control));
        } else {
            // Nothing to own it: the caller asked for a tree with no root.
            continue;
        }
        CXMLAttribute grandchild;
        if (built->GetKind() != KindHeadCtrl && child.FirstChild(grandchild)) {
            CreateChildControls(manager, child, host, built);
        }
    }
}

std::shared_ptr<CImage_UI> CControlFactory::CreateImage(CSkinManager& manager, const SkinImageInfo& info,
                                                        const std::vector<std::uint8_t>& data) {
    return image_ ? image_(manager, info, data) : MakeSkinImage(info, data);
}

std::shared_ptr<CQuorWnd> CControlFactory::CreateWindowPrototype(CSkinManager& manager, const CXMLAttribute& element) {
    return window_ ? window_(manager, element) : nullptr;
}

WindowPtr CControlFactory::CloneWindow(const CQuorWnd& prototype, WindowHandle host) {
    if (cloneWindow_) return cloneWindow_(prototype, host);
    // The deleter does nothing, which suits a pointer that holds no window.
    return WindowPtr(nullptr, [](CQuorWnd*) {});
}

std::shared_ptr<CQuorFrame> CControlFactory::CreateFrame(CSkinManager& manager, const CXMLAttribute& element) {
    return frame_ ? frame_(manager, element) : nullptr;
}

std::shared_ptr<CQuorMenuSkin> CControlFactory::CreateMenuSkin(CSkinManager& manager, const CXMLAttribute& element) {
    return menuSkin_ ? menuSkin_(manager, element) : nullptr;
}

std::shared_ptr<CQuorScrollbar> CControlFactory::CreateScrollbar(CSkinManager& manager, const CXMLAttribute& element) {
    return scrollbar_ ? scrollbar_(manager, element) : nullptr;
}

std::shared_ptr<CQuorDropWindow> CControlFactory::CreateDropWindow(CSkinManager& manager) {
    return dropWindow_ ? dropWindow_(manager) : nullptr;
}

}  // namespace QuorUI
