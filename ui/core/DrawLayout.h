// The arithmetic of drawing: where each piece of an image goes, how texts are
// aligned, what an alpha percent means. Portable and free of any surface, so
// the drawing code and its tests share one source of truth.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/core/UITypes.h"

namespace QuorUI {

// Control state bits, also the "state" vocabulary of draw attributes.
enum StateFlag : std::uint32_t {
    StateNormal = 0x001,
    StateHot = 0x002,
    StateDown = 0x004,
    StateDisable = 0x008,
    StateChecked = 0x010,
    StateUnchecked = 0x020,
    StateMoving = 0x040,
    StateActive = 0x080,
    StateUnactive = 0x100,
    StateAll = 0x1FF,
};

// Names joined by "|"; "all" is every state; unknown names are ignored.
std::uint32_t ParseStateMask(std::wstring_view text);

enum class PaintMode : int { Normal = 0, Tiles = 1, Stretch = 2 };
enum class HAlign : int { Left, Center, Right };
enum class VAlign : int { Top, Center, Bottom };

// Exact, case-sensitive: "normal", "tiles"; anything else stretches.
PaintMode ParsePaintMode(std::wstring_view text);
// "left", "right", "center"; anything else is left.
HAlign ParseHorzAlign(std::wstring_view text);
// "top", "bottom"; anything else centres.
VAlign ParseVertAlign(std::wstring_view text);

// The rectangle of a draw attribute inside a control of the given size.
UIRect PlacementRect(UISize control, int left, int top, int width, int height);

// Image alpha percent to a blend byte: 0 % is opaque, 100 % invisible,
// above 100 % opaque again (the skin uses that to mean "unset").
std::uint8_t ImageAlphaByte(int percent);
// Round-rectangle alpha percent (of transparency) to a blend factor.
int RoundrectBlendFactor(int percent);

struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// One piece of a nine-part cut: drawn 1:1 (corners) or in the paint mode.
struct ImagePiece {
    UIRect src;
    UIRect dst;
    bool corner = false;
};

// The pieces of source s cut by the margins and laid into destination d, in
// drawing order; pieces whose source has no area are left out.
std::vector<ImagePiece> NinePartCut(const UIRect& s, const UIRect& d, const Margins& m, bool onlyBorder);

struct BlitPiece {
    UIRect src;
    UIRect dst;
    friend bool operator==(const BlitPiece&, const BlitPiece&) = default;
};

// Normal mode: the overlap of both sizes from their top-left corners.
std::optional<BlitPiece> NormalPiece(const UIRect& s, const UIRect& d);
// Tiles mode: the source repeated 1:1 from d's top-left, last row and column cut.
std::vector<BlitPiece> TilePieces(const UIRect& s, const UIRect& d);
// The cursor-following image: a piece centred on cursorX, kept inside d with
// its source narrowed in proportion, bottom aligned when the source is lower.
std::optional<BlitPiece> CursorFollowPiece(const UIRect& s, const UIRect& d, int cursorX);

// Cells of a text laid out character by character with extra space between
// rows; one cell per character (a line feed gets an empty cell and breaks the
// row). Characters that no longer fit below the rectangle get no cell.
std::vector<UIRect> CharacterCells(const std::vector<int>& charWidths, std::wstring_view text, const UIRect& rect,
                                   int charHeight, int rowSpace);

// Where aligned content of the given size starts inside a rectangle.
int AlignedLeft(const UIRect& r, int width, HAlign h);
int AlignedTop(const UIRect& r, int height, VAlign v);

}  // namespace QuorUI
