// Drawing of draw attributes into a control's surface. The control base calls
// these from its paint; everything goes through the surface layer.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/core/DrawAttribute.h"
#include "ui/core/HighContrast.h"
#include "ui/core/SkinResources.h"
#include "ui/core/Surface.h"
#include "ui/core/UITypes.h"

namespace QuorUI {

class CImage_UI;

// What an attribute needs to know about the control it belongs to.
struct PaintContext {
    UISurface& target;
    ISkinResources& resources;
    UISize controlSize;
    int controlAlpha = 0;  // percent, the control's "alpha"
    UIPoint cursor;        // control coordinates; for the cursor-following image
    // The control's text attribute of a name (mark-up "font" pieces); may be empty.
    std::function<const TextAttribute*(const std::wstring&)> findTextAttribute;
    // "&" marks an access key (underlined) in the control's text: a button's
    // text, or one from the language tables.
    bool accessKeys = false;
    // Where the colours land, for high contrast (HighContrast.h).
    ColourPlace place{};
};

// An image attribute in its placement. Fills an empty "rectpos" with the
// whole image. False when the image id does not resolve.
bool DrawImage(const PaintContext& ctx, ImageAttribute& attribute);

// The nine-part cut of an attribute's image into dst (the skin manager's
// DrawImageAttribute). False when the image id does not resolve.
// Under high contrast a stretched background picture (one with margins)
// draws as an outline in the place's line colour, filled with the button
// face on buttons.
bool DrawImageAttribute(UISurface& target, ISkinResources& resources, const UIRect& dst, ImageAttribute& attribute,
                        bool transparent, int alphaPercent, const ColourPlace& place = {});

// One run of text with the attribute, its left edge moved right by startX.
// Returns the end point: startX + left + text width, top + text height.
UIPoint DrawTextRun(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text, int startX);

// A control's text attribute: mark-up when "richtext", otherwise one run.
// Returns the end point of what was drawn ((0, 0) when nothing was): the
// running x after the last piece and the tallest piece's end y.
UIPoint DrawTextAttribute(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text);
// The end point DrawTextAttribute would return, without drawing (a glow that
// could not be drawn does not count): ctx.target only lends its DC.
UIPoint MeasureTextAttribute(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view text);

void DrawRoundrect(const PaintContext& ctx, const RoundrectAttribute& attribute);
void DrawLine(const PaintContext& ctx, const LineAttribute& attribute);

// A control's text attribute with the control's text, or with its own text
// when it has "ownertext".
void DrawControlText(const PaintContext& ctx, const TextAttribute& attribute, std::wstring_view controlText);

// Any attribute by its kind; controlText is what text attributes draw
// (unless "ownertext").
void DrawAttributeOfKind(const PaintContext& ctx, DrawAttribute& attribute, std::wstring_view controlText);

// A menu skin's text: transparent, "&" mnemonics, no ellipsis; the rectangle
// moves by the attribute's left and top.
void DrawSkinText(UISurface& target, ISkinResources& resources, const TextAttribute& attribute, const UIRect& rect,
                  std::wstring_view text);

}  // namespace QuorUI
