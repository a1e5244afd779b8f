// The gallery's sheet: cells of draw attributes described in skin XML,
// painted through the toolkit onto one surface.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "ui/core/Image.h"
#include "ui/core/SkinResources.h"
#include "ui/core/Surface.h"

namespace QuorUI::gallery {

// Sample images, fonts and palette colours, standing in for a loaded skin.
class GalleryResources : public ISkinResources {
public:
    GalleryResources();
    CImage_UI* FindImage(std::wstring_view id) override;
    FontHandle FindFont(std::wstring_view id) override;
    UIColor ParseColor(std::wstring_view text) override;
    std::wstring ResolveText(std::wstring_view text) override { return std::wstring(text); }

private:
    std::map<std::wstring, std::unique_ptr<CImage_UI>, std::less<>> images_;
    std::map<std::wstring, std::unique_ptr<NativeFont>, std::less<>> fonts_;
    std::map<std::wstring, UIColor, std::less<>> colors_;
};

constexpr int kSheetWidth = 800;
constexpr int kSheetHeight = 640;

// Paints the whole sheet into a surface of kSheetWidth x kSheetHeight.
void PaintSheet(UISurface& target, GalleryResources& resources);

}  // namespace QuorUI::gallery
