// What a static needs of the platform beyond its host: measuring its text
// as its draw attributes lay it out, the clipboard, and the right-click copy
// menu. The win build measures with the surface layer and shows a plain
// popup menu; the native build measures nothing. Tests (and later a skinned
// menu) install their own with SetStaticPlatform.
#pragma once

#include <string_view>
#include <vector>

#include "ui/core/UITypes.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CQuorStatic;

// Commands of the copy menu.
inline constexpr unsigned kStaticMenuCopy = 2000;
inline constexpr unsigned kStaticMenuSelectAll = 2001;

// Where the characters of a static's text are, in control coordinates.
struct StaticTextGeometry {
    UIRect bounds;           // the text's box
    std::vector<int> edges;  // x of every character boundary: text length + 1 values
};

class IStaticPlatform {
public:
    virtual ~IStaticPlatform() = default;
    // The end x (width) and end y (height) of the control's text as its
    // applicable text attributes draw it, mark-up included.
    virtual UISize MeasureText(const CQuorStatic& control) = 0;
    // The control's text as its first applicable text attribute draws it.
    virtual StaticTextGeometry TextGeometry(const CQuorStatic& control) = 0;
    // Puts the text on the clipboard as ANSI text in the thread's code page.
    virtual void CopyText(WindowHandle host, std::wstring_view text) = 0;
    // Shows the copy menu at a point of the host's client area and answers
    // the chosen command, 0 when none. "Copy" is greyed unless `canCopy`.
    virtual unsigned TrackCopyMenu(WindowHandle host, UIPoint point, bool canCopy) = 0;
};

// The platform in use; null restores the platform default.
void SetStaticPlatform(IStaticPlatform* platform);
IStaticPlatform& StaticPlatform();

}  // namespace QuorUI
