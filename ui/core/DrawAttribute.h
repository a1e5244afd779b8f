// Draw attributes: the "image", "text", "roundrect" and "line" children of a
// control's skin element. Plain records; the application may change their
// fields at run time and the next paint uses the new values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/core/DrawLayout.h"
#include "ui/core/UITypes.h"

namespace tinyxml2 {
class XMLElement;
}

namespace QuorUI {

enum class DrawKind : std::int32_t { Image = 1, Text = 2, Roundrect = 3, Line = 4 };

struct DrawAttribute {
    explicit DrawAttribute(DrawKind k) : kind(k) {}
    virtual ~DrawAttribute() = default;

    DrawKind kind;
    std::wstring name;
    std::uint32_t stateMask = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
    // The DPI its lengths are in (its control's); images are drawn and fonts
    // chosen for it.
    int dpi = 96;

protected:
    DrawAttribute(const DrawAttribute&) = default;
    DrawAttribute& operator=(const DrawAttribute&) = default;
};

struct ImageAttribute : DrawAttribute {
    ImageAttribute() : DrawAttribute(DrawKind::Image) {}
    ImageAttribute(const ImageAttribute&) = default;
    ImageAttribute& operator=(const ImageAttribute&) = default;

    std::wstring picfile;  // image id, may be an "@" reference
    UIRect rectpos;        // source in image pixels; all zero = the whole image
    Margins margins;       // nine-part cut
    PaintMode paintMode = PaintMode::Stretch;
    bool onlyBorder = false;
    int alpha = 0;  // percent; used by frames and the cursor-following image
    bool transparent = false;
};

struct TextAttribute : DrawAttribute {
    TextAttribute() : DrawAttribute(DrawKind::Text) {}
    TextAttribute(const TextAttribute&) = default;
    TextAttribute& operator=(const TextAttribute&) = default;

    std::wstring font;
    VAlign vertAlign = VAlign::Center;
    HAlign horzAlign = HAlign::Left;
    bool singleLine = true;
    std::wstring textColor;
    bool ellipsis = false;
    bool light = false;  // glow
    int glowSize = 3;
    bool richText = true;
    bool ownerText = false;
    std::wstring text;
    int rowSpace = 0;
};

struct RoundrectAttribute : DrawAttribute {
    RoundrectAttribute() : DrawAttribute(DrawKind::Roundrect) {}
    RoundrectAttribute(const RoundrectAttribute&) = default;
    RoundrectAttribute& operator=(const RoundrectAttribute&) = default;

    int lineType = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
    int lineWidth = 1;
    std::wstring borderColor;
    int roundWidth = 0;
    int roundHeight = 0;
    bool transparent = false;  // no fill
    std::wstring bkColor;
    int alpha = 0;  // percent of transparency
};

struct LineAttribute : DrawAttribute {
    LineAttribute() : DrawAttribute(DrawKind::Line) {}
    LineAttribute(const LineAttribute&) = default;
    LineAttribute& operator=(const LineAttribute&) = default;

    int lineType = 0;
    int lineWidth = 1;
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::wstring color;
};

// Which attributes a reader takes. Menu skins read a reduced set.
enum class DrawAttributeDialect { Control, BaseSkin };

// Reads one child element of a skin element; null for any other tag.
std::unique_ptr<DrawAttribute> ParseDrawAttribute(const tinyxml2::XMLElement& element,
                                                  DrawAttributeDialect dialect = DrawAttributeDialect::Control);

// A field-by-field copy of the right kind.
std::unique_ptr<DrawAttribute> CloneDrawAttribute(const DrawAttribute& attribute);

// The attribute's lengths from `from` DPI to `to` (ui/core/Dpi.h); the
// source rectangle and nine-part cut of an image stay in image pixels.
void RescaleDrawAttribute(DrawAttribute& attribute, int from, int to);

// Whether an attribute applies to a control state: a non-zero mask, visible,
// and every bit of the mask set in the state (or the mask is "all").
bool AttributeMatchesState(const DrawAttribute& attribute, std::uint32_t state);

}  // namespace QuorUI
