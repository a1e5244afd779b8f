#include "ui/controls/SkinWarmUp.h"

#include "ui/core/Image.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

void DecodeSkinImage(const SkinImageEntry& entry) {
    if (entry.image) entry.image->GetWidth();  // the first use decodes it
}

}  // namespace QuorUI
