// The control layer's side of the skin manager's object factory: the
// tag-to-class table that builds control trees from skin elements. Control
// classes register their tag when they arrive; the window, frame, menu-skin,
// scrollbar, image and drop-down builders are plugged in by their layers.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/skin/SkinObjectFactory.h"

namespace QuorUI {

class CQuorUIBase;

// The platform's skin image for a package entry, decoded on first use (win
// build); null where there is no image support (native build).
std::shared_ptr<CImage_UI> MakeSkinImage(const SkinImageInfo& info, const std::vector<std::uint8_t>& data);

class CControlFactory : public ISkinObjectFactory {
public:
    using ControlMaker = std::function<std::unique_ptr<CQuorUIBase>()>;
    using ImageBuilder = std::function<std::shared_ptr<CImage_UI>(CSkinManager&, const SkinImageInfo&,
                                                                  const std::vector<std::uint8_t>&)>;
    using WindowBuilder = std::function<std::shared_ptr<CQuorWnd>(CSkinManager&, const CXMLAttribute&)>;
    using WindowCloner = std::function<WindowPtr(const CQuorWnd&, WindowHandle)>;
    using FrameBuilder = std::function<std::shared_ptr<CQuorFrame>(CSkinManager&, const CXMLAttribute&)>;
    using MenuSkinBuilder = std::function<std::shared_ptr<CQuorMenuSkin>(CSkinManager&, const CXMLAttribute&)>;
    using ScrollbarBuilder = std::function<std::shared_ptr<CQuorScrollbar>(CSkinManager&, const CXMLAttribute&)>;
    using DropWindowBuilder = std::function<std::shared_ptr<CQuorDropWindow>(CSkinManager&)>;

    // Tags match exactly (case-sensitive); a later registration replaces.
    void RegisterTag(std::wstring tag, ControlMaker maker);
    bool HasTag(std::wstring_view tag) const;
    // The control for a tag, constructed but not yet read; null if unknown.
    std::unique_ptr<CQuorUIBase> Make(std::wstring_view tag) const;

    // Replaces MakeSkinImage.
    void SetImageBuilder(ImageBuilder b) { image_ = std::move(b); }
    void SetWindowBuilders(WindowBuilder build, WindowCloner clone) {
        window_ = std::move(build);
        cloneWindow_ = std::move(clone);
    }
    void SetFrameBuilder(FrameBuilder b) { frame_ = std::move(b); }
    void SetMenuSkinBuilder(MenuSkinBuilder b) { menuSkin_ = std::move(b); }
    void SetScrollbarBuilder(ScrollbarBuilder b) { scrollbar_ = std::move(b); }
    void SetDropWindowBuilder(DropWindowBuilder b) { dropWindow_ = std::move(b); }

    // For every child element in order: make it by tag (other tags are
    // skipped), bind the host and manager, read its attributes, append it to
    // `parent`, then build its own children (not for header controls, which
    // read their children themselves).
    void CreateChildControls(CSkinManager& manager, const CXMLAttribute& element, WindowHandle host,
                             CQuorUIBase* parent) override;

    std::shared_ptr<CImage_UI> CreateImage(CSkinManager& manager, const SkinImageInfo& info,
                                           const std::vector<std::uint8_t>& data) override;
    std::shared_ptr<CQuorWnd> CreateWindowPrototype(CSkinManager& manager, const CXMLAttribute& element) override;
    WindowPtr CloneWindow(const CQuorWnd& prototype, WindowHandle host) override;
    std::shared_ptr<CQuorFrame> CreateFrame(CSkinManager& manager, const CXMLAttribute& element) override;
    std::shared_ptr<CQuorMenuSkin> CreateMenuSkin(CSkinManager& manager, const CXMLAttribute& element) override;
    std::shared_ptr<CQuorScrollbar> CreateScrollbar(CSkinManager& manager, const CXMLAttribute& element) override;
    std::shared_ptr<CQuorDropWindow> CreateDropWindow(CSkinManager& manager) override;

private:
    std::map<std::wstring, ControlMaker, std::less<>> makers_;
    ImageBuilder image_;
    WindowBuilder window_;
    WindowCloner cloneWindow_;
    FrameBuilder frame_;
    MenuSkinBuilder menuSkin_;
    ScrollbarBuilder scrollbar_;
    DropWindowBuilder dropWindow_;
};

}  // namespace QuorUI
