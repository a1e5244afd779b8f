#include "ui/controls/SkinWarmUp.h"

#include "ui/core/Image.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

void DecodeSkinImage(const SkinImageEntry& entry, int dpi) {
    if (!entry.image) return;
    // The first use decodes it; at another DPI the form for it (the drawn
    // scale, brought to its size there) is made and kept.
    if (const CImage_UI* image = entry.image->AtDpi(dpi)) static_cast<void>(image->IsEmpty());
}

}  // namespace QuorUI
