// The native build has no image codec: a GIF shows nothing there.
#include "ui/controls/QuorGif.h"

namespace QuorUI {

struct CQuorGif::Decoded {};

bool CQuorGif::Decode(const std::vector<std::uint8_t>& /*bytes*/, std::vector<unsigned>& /*delays*/) {
    return false;
}

UISize CQuorGif::ImageSize() const {
    return {0, 0};
}

void CQuorGif::Paint(UISurface& target, const UIRect& update) {
    CQuorUIBase::Paint(target, update);
}

}  // namespace QuorUI
