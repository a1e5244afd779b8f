// The drawing layer's view of a loaded skin: ISkinResources answered by the
// skin manager's tables.
#pragma once

#include "ui/core/SkinResources.h"

namespace QuorUI {

class CSkinManager;

class CSkinResourcesAdapter final : public ISkinResources {
public:
    // The manager must outlive the adapter.
    explicit CSkinResourcesAdapter(CSkinManager& manager) : manager_(manager) {}

    CImage_UI* FindImage(std::wstring_view id) override;
    FontHandle FindFont(std::wstring_view id) override;
    FontHandle FindFont(std::wstring_view id, int dpi) override;
    UIColor ParseColor(std::wstring_view text) override;
    std::wstring ResolveText(std::wstring_view text) override;

private:
    CSkinManager& manager_;
};

}  // namespace QuorUI
