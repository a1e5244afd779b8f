/*
 * Forwards each lookup from the drawing side unchanged to the skin manager it refers to, keeping
 * no state or cache, so the manager alone decides the answer for an unknown name.
 */
#include "ui/core/SkinResourcesAdapter.h"

#include "ui/skin/SkinManager.h"

namespace QuorUI {

// The painter resolves "@" references before asking: ids arrive plain.
CImage_UI* CSkinResourcesAdapter::FindImage(std::wstring_view id) {
    return manager_.FindImage(id);
}

FontHandle CSkinResourcesAdapter::FindFont(std::wstring_view id) {
    return manager_.FindFont(id);
}

// Without this override the interface's default would ignore the DPI and call the one-argument
// lookup.
FontHandle CSkinResourcesAdapter::FindFont(std::wstring_view id, int dpi) {
    return manager_.FindFont(id, dpi);
}

UIColor CSkinResourcesAdapter::ParseColor(std::wstring_view text) {
    return manager_.ParseColor(text);
}

std::wstring CSkinResourcesAdapter::ResolveText(std::wstring_view text) {
    return manager_.ResolveText(text);
}

}  // namespace QuorUI
