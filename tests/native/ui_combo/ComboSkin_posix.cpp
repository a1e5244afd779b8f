/*
 * Reads the skin package from disk and stands in for the desktop: client points pass unchanged as
 * screen points, and popup visibility is whatever the drop window reports.
 */
#include "tests/native/ui_combo/ComboSkin.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace fendrel_test {

bool ComboSkin::Load() {
    std::ifstream in(FENDREL_SKIN_PACKAGE_FILE, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened gives no bytes, so it fails here.
    return !bytes.empty() && manager_.LoadFromMemory(bytes.data(), bytes.size());
}

QuorUI::UIPoint ComboSkin::ScreenOf(const QuorUI::CQuorUIBase&, QuorUI::UIPoint client) {
    return client;
}

QuorUI::UIRect ComboSkin::WorkArea() {
    return {0, 0, 1920, 1080};
}

bool ComboSkin::PopupShown(const QuorUI::CQuorDropWindow& drop, const QuorUI::UIRect&) {
    return drop.IsVisible();
}

}  // namespace fendrel_test
