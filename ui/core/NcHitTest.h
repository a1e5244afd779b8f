// Non-client hit testing of a skinned frame: which part of a window a point
// in window coordinates lies on. Pure arithmetic over the frame's border
// widths, its child controls and the window's style facts, so it is tested
// without a window. The answers carry the Win32 WM_NCHITTEST codes.
#pragma once

#include "ui/core/UITypes.h"

namespace QuorUI {

class CQuorUIBase;

enum NcHit : int {
    NcNowhere = 0,
    NcClient = 1,
    NcCaption = 2,
    NcSysMenu = 3,
    NcMinButton = 8,
    NcMaxButton = 9,
    NcLeft = 10,
    NcRight = 11,
    NcTop = 12,
    NcTopLeft = 13,
    NcTopRight = 14,
    NcBottom = 15,
    NcBottomLeft = 16,
    NcBottomRight = 17,
    NcBorder = 18,
    NcObject = 19,
    NcClose = 20,
    NcHelp = 21,
};

// "leftwidth", "topheight", "rightwidth", "bottomheight" of a frame.
struct FrameBorders {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct NcHitQuery {
    UISize window;  // the window rectangle's size
    FrameBorders borders;
    UIPoint point;  // window coordinates
    bool minimised = false;
    bool maximised = false;  // toolkit maximise: the edges do not size it
    // The frame's "sizeband": a resizable window also sizes from this far in
    // from its outer edges, over the client area too (0: the borders only).
    int sizingBand = 0;
    bool hasCaption = true;     // WS_CAPTION
    bool hasThickFrame = true;  // resizable
    // The frame whose children are laid out over the window rectangle; may be null.
    CQuorUIBase* frame = nullptr;
};

// The edge tests alone, in their fixed order; caption when none matches.
// The top sizing band is as high as the bottom border.
NcHit EdgeHit(UISize window, const FrameBorders& borders, UIPoint point);

// What a frame child answers by its name ("btnSysclose" ...); NcObject for
// any other child and NcNowhere for a child marked "notobject".
NcHit FrameChildHit(const CQuorUIBase& child);

// Caption and sizing answers turned into border for windows without a
// caption or without a thick frame.
NcHit ApplyFrameStyle(NcHit hit, bool hasCaption, bool hasThickFrame);

// The whole WM_NCHITTEST answer.
NcHit NcHitTest(const NcHitQuery& query);

}  // namespace QuorUI
