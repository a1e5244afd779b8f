// A stand-in for the skin manager: images, fonts and colours by name.
#pragma once

#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ui/core/Image.h"
#include "ui/core/SkinResources.h"
#include "ui/core/Surface.h"

namespace QuorUI::test {

// Keeps images and fonts in memory under string ids and answers the lookups that drawing code
// makes through ISkinResources. A test registers its resources first with AddImage and AddFont;
// the Find methods then hand out pointers that the maps still own, or null for an unknown id.
// InkOf supports the checks afterwards by reducing a painted surface to the bounding box of
// everything that differs from the background.
class FakeSkin : public ISkinResources {
public:
    CImage_UI& AddImage(const std::wstring& id, const unsigned char* png, size_t size, UIColor key = 0) {
        auto image = std::make_unique<CImage_UI>(id, id + L".png", false, key);
        image->LoadFromMemory(png, size);
        // Adding an id again destroys the earlier image, so pointers from a previous FindImage for
        // that id become invalid.
        return *(images_[id] = std::move(image));
    }
    void AddFont(const std::wstring& id, const FontDesc& desc) { fonts_[id] = std::make_unique<NativeFont>(desc); }

    CImage_UI* FindImage(std::wstring_view id) override {
        auto it = images_.find(id);
        return it != images_.end() ? it->second.get() : nullptr;
    }
    FontHandle FindFont(std::wstring_view id) override {
        auto it = fonts_.find(id);
        return it != fonts_.end() ? it->second->Get() : nullptr;
    }
    // "RGB(r,g,b)" only; anything else is an unknown id.
    UIColor ParseColor(std::wstring_view text) override {
        if (text.empty()) return 0;
        int r = 0, g = 0, b = 0;
        // swscanf needs a terminated string, which a view does not promise, hence the copy.
        // "RGB(1,2)" yields only 2 and falls through.
        if (std::swscanf(std::wstring(text).c_str(), L"RGB(%d,%d,%d)", &r, &g, &b) == 3) return MakeColor(r, g, b);
        return 0xFFFFFFFF;
    }
    std::wstring ResolveText(std::wstring_view text) override { return std::wstring(text); }

private:
    // std::less<> lets find take a wstring_view without building a key string.
    std::map<std::wstring, std::unique_ptr<CImage_UI>, std::less<>> images_;
    std::map<std::wstring, std::unique_ptr<NativeFont>, std::less<>> fonts_;
};

// The columns and rows where a surface differs from a background colour.
struct Ink {
    int left = -1, top = -1, right = -1, bottom = -1;  // inclusive; -1 when none
    bool Any() const { return left >= 0; }
};

inline Ink InkOf(const UISurface& s, UIColor background) {
    Ink ink;
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            if (s.ColorAt(x, y) == background) continue;
            // The first differing pixel seeds all four edges; otherwise std::min would keep left
            // and top at -1.
            if (!ink.Any()) ink = {x, y, x, y};
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

}  // namespace QuorUI::test
