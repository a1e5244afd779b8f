/*
 * Builds a shared image from a skin's image record and the raw file bytes passed beside it.
 */
#include "ui/core/ControlFactory.h"
#include "ui/core/Image.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

std::shared_ptr<CImage_UI> MakeSkinImage(const SkinImageInfo& info, const std::vector<std::uint8_t>& data) {
    auto image = std::make_shared<CImage_UI>(info.id, info.file, info.canAdjust, info.transparentColor);
    image->LoadDeferred(data.data(), data.size());
    // With no entries in scales, the image has only the base data.
    for (const auto& [percent, bytes] : info.scales) image->AddDrawnScale(percent, bytes.data(), bytes.size());
    return image;
}

}  // namespace QuorUI
