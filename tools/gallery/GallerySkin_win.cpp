#include "tools/gallery/GallerySkin.h"

#include <memory>

#include "ui/controls/Controls.h"
#include "ui/core/Image.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

// Stand-ins for the window layer's classes, which do not exist yet: a window
// is its root control, and there is no drop-down window. This program (and
// the tools linking this library) hold their only definitions.
class CQuorWnd : public CQuorUIBase {
public:
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<CQuorWnd>();
        CopyBaseTo(*copy);
        return copy;
    }
};
class CQuorDropWindow {};

namespace gallery {

GallerySkin::GallerySkin() {
    factory_.RegisterTag(kBaseControlTag, [] { return std::make_unique<CQuorUIBase>(); });
    // The controls that exist replace the base control for their tags.
    RegisterStandardControls(factory_);
    factory_.SetWindowBuilders(
        [](CSkinManager& manager, const CXMLAttribute& element) {
            auto window = std::make_shared<CQuorWnd>();
            window->SetManager(&manager);
            window->ParseAttributes(element);
            manager.CreateChildControls(element, nullptr, window.get());
            return window;
        },
        [](const CQuorWnd& prototype, WindowHandle host) {
            std::unique_ptr<CQuorUIBase> copy = prototype.Clone();
            copy->SetHost(host);
            return WindowPtr(static_cast<CQuorWnd*>(copy.release()), [](CQuorWnd* w) { delete w; });
        });
    factory_.SetDropWindowBuilder([](CSkinManager&) { return std::make_shared<CQuorDropWindow>(); });
    manager_.SetObjectFactory(&factory_);
}

bool GallerySkin::Load(HMODULE module) {
    if (module == nullptr) module = GetModuleHandleW(nullptr);
    return manager_.LoadFromResource(module, L"SKIN", 219) && manager_.IsLoaded();
}

bool GallerySkin::LoadFromMemory(const void* data, std::size_t size) {
    return manager_.LoadFromMemory(data, size) && manager_.IsLoaded();
}

std::wstring GallerySkin::FindTemplate(std::wstring_view idOrName) const {
    for (const SkinWindowEntry& e : manager_.WindowTemplates()) {
        if (e.id == idOrName) return e.id;
    }
    for (const SkinWindowEntry& e : manager_.WindowTemplates()) {
        if (e.name == idOrName) return e.id;
    }
    return {};
}

WindowPtr GallerySkin::MakeWindow(std::wstring_view idOrName, WindowHandle host) {
    const std::wstring id = FindTemplate(idOrName);
    if (id.empty()) return WindowPtr(nullptr, [](CQuorWnd*) {});
    WindowPtr window = manager_.CreateWindowFromTemplate(id, host);
    if (window) {
        const UIRect design = window->GetDesignRect();
        window->SetRect({0, 0, design.Width(), design.Height()});
    }
    return window;
}

CQuorUIBase& Root(CQuorWnd& window) { return window; }

UISize WindowSize(const CQuorWnd& window) { return {window.GetRect().Width(), window.GetRect().Height()}; }

bool PaintWindow(CQuorWnd& window, UISurface& target) {
    const UISize size = WindowSize(window);
    if (size.cx <= 0 || size.cy <= 0) return false;
    if (!target.IsValid() || target.Width() != size.cx || target.Height() != size.cy) {
        if (!target.Create(size.cx, size.cy)) return false;
    }
    window.Paint(target, {0, 0, size.cx, size.cy});
    return true;
}

}  // namespace gallery
}  // namespace QuorUI
