// Without a window system a static measures nothing and has no clipboard or
// menu; tests install a platform of their own.
#include "ui/controls/QuorStatic.h"

namespace QuorUI {

namespace {

class NullStaticPlatform final : public IStaticPlatform {
public:
    UISize MeasureText(const CQuorStatic&) override { return {}; }
    StaticTextGeometry TextGeometry(const CQuorStatic&) override { return {}; }
    void CopyText(WindowHandle, std::wstring_view) override {}
    unsigned TrackCopyMenu(WindowHandle, UIPoint, bool) override { return 0; }
};

}  // namespace

IStaticPlatform& PlatformStaticPlatform() {
    static NullStaticPlatform platform;
    return platform;
}

void CQuorStatic::PaintChildren(UISurface& surface, const UIRect& update) {
    CQuorUIBase::PaintChildren(surface, update);
}

}  // namespace QuorUI
