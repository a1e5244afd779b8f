// CWindowShadow: the drop shadow of a skinned window. A layered, disabled
// tool-window popup (class "QuorWindowShadow") that shows the shadow window
// template with per-pixel alpha, sits right behind its host in z-order,
// grown by the template's edge sizes, and never takes activation or input.
#pragma once

#include "ui/core/WindowLayout.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CSkinManager;
class CQuorWnd;

class CWindowShadow {
public:
    CWindowShadow(CSkinManager& manager, WindowHandle host, int templateId);
    ~CWindowShadow();
    CWindowShadow(const CWindowShadow&) = delete;
    CWindowShadow& operator=(const CWindowShadow&) = delete;

    // Creates the shadow's window; false leaves the host without a shadow.
    bool Create();
    bool IsCreated() const { return window_ != nullptr; }

    void ShowShadow();
    void MoveShadow();
    void SizeShadow();
    void HideShadow();
    // The shadow's template at its host's new DPI (its edges with it).
    void SetDpi(int dpi);

    WindowHandle Window() const { return window_; }
    const ShadowEdges& Edges() const { return edges_; }

private:
    void Place(bool move, bool size, bool show);
    void Render();
    void ReadEdges();

    CSkinManager& manager_;
    WindowHandle host_;
    int templateId_;
    WindowHandle window_ = nullptr;
    CQuorWnd* root_ = nullptr;  // owned by the shadow window's skin
    ShadowEdges edges_;
    // The size the layered window's image was last drawn at: showing the
    // shadow again at that size keeps the image (a kept dialog's reopening).
    int renderedWidth_ = 0;
    int renderedHeight_ = 0;
};

}  // namespace QuorUI
