/*
 * Yields null for every skin image request, whatever the description or bytes.
 */
#include "ui/core/ControlFactory.h"

namespace QuorUI {

std::shared_ptr<CImage_UI> MakeSkinImage(const SkinImageInfo&, const std::vector<std::uint8_t>&) { return nullptr; }

}  // namespace QuorUI
