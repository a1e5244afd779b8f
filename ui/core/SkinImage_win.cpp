/*
 * Builds a shared image from the skin's description and hands it the file's bytes through
 * LoadDeferred before the caller sees it.
 */
#include "ui/core/ControlFactory.h"
#include "ui/core/Image.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

std::shared_ptr<CImage_UI> MakeSkinImage(const SkinImageInfo& info, const std::vector<std::uint8_t>& data) {
    auto image = std::make_shared<CImage_UI>(info.id, info.file, info.canAdjust, info.transparentColor);
    image->LoadDeferred(data.data(), data.size());
    return image;
}

}  // namespace QuorUI
