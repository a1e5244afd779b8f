// The seam between the skin manager and the control layer above it.
//
// The manager parses the skin and owns every resource and template, but the
// classes it builds from templates (images, controls, windows, frames, menu
// skins, scrollbars, the combo boxes' drop-down window) live in the layers
// above. Those layers register one factory with the manager before the load;
// without one, the manager still reads every table and records every template
// element, and the template objects stay empty.
#pragma once

#include "ui/skin/SkinTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace QuorUI {

class CSkinManager;
class CXMLAttribute;

// What a skin image is read from: its element in the "quorimage" section.
struct SkinImageInfo {
    std::wstring id;
    std::wstring file;  // the "value" attribute
    bool canAdjust = false;
    ColorRef transparentColor = 0;
    // The image drawn at display scales: (percent, PNG bytes), ascending.
    std::vector<std::pair<int, std::vector<std::uint8_t>>> scales;
};

// A window made from a template; the factory that cloned it also destroys it.
using WindowPtr = std::unique_ptr<CQuorWnd, void (*)(CQuorWnd*)>;

class ISkinObjectFactory {
public:
    virtual ~ISkinObjectFactory() = default;

    // A skin image decoded from the bytes of its package entry. `data` is
    // empty when the package has no such entry; the image then stays empty but
    // is still returned (it is kept in the table all the same).
    virtual std::shared_ptr<CImage_UI> CreateImage(CSkinManager& manager, const SkinImageInfo& info,
                                                   const std::vector<std::uint8_t>& data) = 0;

    // The tag-to-class factory: builds the child controls of `element` under
    // `parent` (which may be null) and binds them to `host`.
    virtual void CreateChildControls(CSkinManager& manager, const CXMLAttribute& element, WindowHandle host,
                                     CQuorUIBase* parent) = 0;

    // The prototype of a window template: the window reads the element's
    // attributes, then its child controls are built. Built on first use.
    virtual std::shared_ptr<CQuorWnd> CreateWindowPrototype(CSkinManager& manager, const CXMLAttribute& element) = 0;

    // A deep copy of a prototype bound to `host` (its frame too).
    virtual WindowPtr CloneWindow(const CQuorWnd& prototype, WindowHandle host) = 0;

    // Frame, menu skin and scrollbar templates, built at load in document order.
    virtual std::shared_ptr<CQuorFrame> CreateFrame(CSkinManager& manager, const CXMLAttribute& element) = 0;
    virtual std::shared_ptr<CQuorMenuSkin> CreateMenuSkin(CSkinManager& manager, const CXMLAttribute& element) = 0;
    virtual std::shared_ptr<CQuorScrollbar> CreateScrollbar(CSkinManager& manager, const CXMLAttribute& element) = 0;

    // The one drop-down window shared by all combo boxes; whether it could be
    // created (non-null) is the result of the skin load.
    virtual std::shared_ptr<CQuorDropWindow> CreateDropWindow(CSkinManager& manager) = 0;
};

}  // namespace QuorUI
