/*
 * Supplies an empty DecodeSkinImage, so image pieces finish without decoding.
 */
#include "ui/controls/SkinWarmUp.h"

namespace QuorUI {

void DecodeSkinImage(const SkinImageEntry&, int) {}

}  // namespace QuorUI
