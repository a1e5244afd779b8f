// The win build's side of statics: text measured with the surface layer on
// a scratch surface, the selection drawn over the static, the clipboard and
// a plain popup copy menu.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/Texts.h"
#include "runtime/win/ClipboardText.h"
#include "runtime/win/Handles.h"
#include "ui/controls/QuorStatic.h"
#include "ui/core/AttributePainter.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/StallMeter.h"
#include "ui/core/Surface.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// The DC that statics measure text on: one per thread for the whole run,
// keeping the font it last measured in. Measuring draws nothing, so a 1 x 1
// surface does. A list of a thousand rows measures every cell's text on its
// first layout: a surface made for each measurement (a DC and a bitmap, Wine
// server round trips) and a font selected and deselected for each took
// several times what the measuring itself does.
UISurface* MeasuringSurface() {
    thread_local UISurface scratch;
    if (scratch.NativeDC() == nullptr) {
        if (!scratch.Create(1, 1)) return nullptr;
        scratch.KeepMeasuringFont();
    }
    return &scratch;
}

// The scratch surface and the static's skin resources, for measuring.
// Without a manager there are no fonts to measure with.
class MeasureScope {
public:
    explicit MeasureScope(const CQuorStatic& control) : control_(control) {
        if (control.GetManager() != nullptr) scratch_ = MeasuringSurface();
        if (scratch_ != nullptr) resources_.emplace(*control.GetManager());
    }
    bool IsValid() const { return resources_.has_value(); }
    UISurface& Scratch() { return *scratch_; }
    ISkinResources& Resources() { return *resources_; }
    PaintContext Context() {
        const UIRect r = control_.GetRect();
        return PaintContext{
            *scratch_,
            *resources_,
            {r.Width(), r.Height()},
            0,
            {},
            [this](const std::wstring& name) -> const TextAttribute* { return control_.FindTextAttribute(name); }};
    }

private:
    const CQuorStatic& control_;
    UISurface* scratch_ = nullptr;
    std::optional<CSkinResourcesAdapter> resources_;
};

const TextAttribute* FirstTextAttribute(const CQuorStatic& control) {
    for (std::size_t n = 0; DrawAttribute* attribute = control.FindDrawAttribute(n); ++n) {
        if (attribute->kind == DrawKind::Text) return static_cast<const TextAttribute*>(attribute);
    }
    return nullptr;
}

// The first text attribute's single line of text: its box and the x of every
// character boundary.
struct TextLine {
    const TextAttribute* attribute = nullptr;
    FontHandle font = nullptr;
    std::wstring text;
    StaticTextGeometry geometry;
};

TextLine LayOutLine(const CQuorStatic& control, MeasureScope& scope) {
    TextLine line;
    line.attribute = FirstTextAttribute(control);
    if (line.attribute == nullptr || !scope.IsValid()) return line;
    const TextAttribute& a = *line.attribute;
    UISurface& scratch = scope.Scratch();
    line.font = scope.Resources().FindFont(a.font, a.dpi);
    line.text = control.GetText();
    const UISize extent = scratch.TextExtent(line.text, line.font);
    const UIRect r = control.GetRect();
    const UIRect place = PlacementRect({r.Width(), r.Height()}, a.left, a.top, a.width, a.height);
    const int left = AlignedLeft(place, extent.cx, a.horzAlign);
    const int top = AlignedTop(place, extent.cy, a.vertAlign);
    line.geometry.bounds = {left, top, left + extent.cx, top + extent.cy};
    line.geometry.edges.reserve(line.text.size() + 1);
    for (std::size_t i = 0; i <= line.text.size(); ++i) {
        const std::wstring_view head(line.text.data(), i);
        line.geometry.edges.push_back(left + (i == 0 ? 0 : scratch.TextExtent(head, line.font).cx));
    }
    return line;
}

class Win32StaticPlatform final : public IStaticPlatform {
public:
    UISize MeasureText(const CQuorStatic& control) override {
        MeasureScope scope(control);
        if (!scope.IsValid()) return {};
        const PaintContext ctx = scope.Context();
        const std::wstring text = control.GetText();
        UISize size;
        for (std::size_t n = 0; DrawAttribute* attribute = control.FindDrawAttribute(n); ++n) {
            if (attribute->kind != DrawKind::Text) continue;
            const auto& a = static_cast<const TextAttribute&>(*attribute);
            std::wstring own;
            if (a.ownerText) own = scope.Resources().ResolveText(a.text);
            const UIPoint end = MeasureTextAttribute(ctx, a, own.empty() ? text : own);
            size = {std::max(size.cx, end.x), std::max(size.cy, end.y)};
        }
        return size;
    }

    StaticTextGeometry TextGeometry(const CQuorStatic& control) override {
        MeasureScope scope(control);
        return LayOutLine(control, scope).geometry;
    }

    void CopyText(WindowHandle host, std::wstring_view text) override {
        // CF_TEXT in the code page of the thread.
        static_cast<void>(sys::win::PutClipboardAnsiText(static_cast<HWND>(host), text, CP_THREAD_ACP));
    }

    unsigned TrackCopyMenu(WindowHandle host, UIPoint point, bool canCopy) override {
        sys::win::Menu popup(::CreatePopupMenu());
        if (!popup) return 0;
        // In the program's language ("复制" / "Copy").
        const std::wstring copy = Utf8ToWide(texts::tr("static_copy"));
        const std::wstring selectAll = Utf8ToWide(texts::tr("static_select_all"));
        ::AppendMenuW(popup.Get(), MF_STRING | (canCopy ? MF_ENABLED : MF_GRAYED), kStaticMenuCopy, copy.c_str());
        ::AppendMenuW(popup.Get(), MF_STRING, kStaticMenuSelectAll, selectAll.c_str());
        POINT screen{point.x, point.y};
        ::ClientToScreen(static_cast<HWND>(host), &screen);
        CStallMeter::LoopScope menuLoop;
        const BOOL chosen = ::TrackPopupMenu(popup.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x,
                                             screen.y, 0, static_cast<HWND>(host), nullptr);
        return static_cast<unsigned>(chosen);
    }
};

}  // namespace

IStaticPlatform& PlatformStaticPlatform() {
    static Win32StaticPlatform platform;
    return platform;
}

void CQuorStatic::PaintChildren(UISurface& surface, const UIRect& update) {
    if (selectable_ && !range_.IsEmpty()) {
        MeasureScope scope(*this);
        const TextLine line = LayOutLine(*this, scope);
        const std::size_t begin = std::min(range_.Begin(), line.text.size());
        const std::size_t end = std::min(range_.End(), line.text.size());
        if (line.attribute != nullptr && begin < end) {
            const UIColor fg = range_.fgColor.empty() ? SystemColor(COLOR_HIGHLIGHTTEXT)
                                                      : scope.Resources().ParseColor(range_.fgColor);
            const UIColor bk =
                range_.bkColor.empty() ? SystemColor(COLOR_HIGHLIGHT) : scope.Resources().ParseColor(range_.bkColor);
            const StaticTextGeometry& g = line.geometry;
            surface.Fill({g.edges[begin], g.bounds.top, g.edges[end], g.bounds.bottom}, bk);
            surface.TextAt(g.edges[begin], g.bounds.top, std::wstring_view(line.text).substr(begin, end - begin),
                           line.font, fg);
        }
    }
    CQuorUIBase::PaintChildren(surface, update);
}

}  // namespace QuorUI
