#include "ui/core/NcHitTest.h"

#include <algorithm>
#include <string_view>

#include "ui/core/UIBase.h"

namespace QuorUI {

// Bands overlap and the first match wins. In a 200 x 100 window with borders of 4, the point (198,
// 2) lies in the top right, top and right bands and gives NcTopRight.
NcHit EdgeHit(UISize window, const FrameBorders& b, UIPoint p) {
    const int w = window.cx;
    const int h = window.cy;
    struct Band {
        UIRect rect;
        NcHit hit;
    };
    // Order matters: corners before edges. The top band uses the bottom
    // border's height, so a tall caption stays draggable.
    const Band bands[] = {
        {{0, h - b.bottom, b.left, h}, NcBottomLeft},
        {{w - b.right, h - b.bottom, w, h}, NcBottomRight},
        {{0, 0, b.left, b.bottom}, NcTopLeft},
        {{w - b.right, 0, w, b.bottom}, NcTopRight},
        {{0, 0, w, b.bottom}, NcTop},
        {{0, 0, b.left, h}, NcLeft},
        {{w - b.right, 0, w, h}, NcRight},
        {{0, h - b.bottom, w, h}, NcBottom},
    };
    for (const Band& band : bands) {
        if (band.rect.Contains(p)) return band.hit;
    }
    return NcCaption;
}

NcHit FrameChildHit(const CQuorUIBase& child) {
    struct Role {
        std::wstring_view name;
        NcHit hit;
    };
    static constexpr Role roles[] = {
        {L"btnSysclose", NcClose}, {L"btnSysmax", NcMaxButton}, {L"btnSysmin", NcMinButton},
        {L"btnSyshelp", NcHelp},   {L"syswinicon", NcSysMenu},  {L"syswintitle", NcCaption},
    };
    for (const Role& role : roles) {
        if (child.GetName() == role.name) return role.hit;
    }
    // Checked after the role names, so a named button keeps its role even when it is marked.
    // NcNowhere makes NcHitTest go on to the edge bands.
    if (child.GetElement().IsBound() && child.GetElement().GetString(L"notobject") == L"true") return NcNowhere;
    return NcObject;
}

NcHit ApplyFrameStyle(NcHit hit, bool hasCaption, bool hasThickFrame) {
    // Without a caption the top edge becomes border even on a resizable window. The two top
    // corners are not listed here, so only the thick frame decides about them.
    switch (hit) {
        case NcCaption:
        case NcSysMenu:
        case NcMinButton:
        case NcMaxButton:
        case NcTop:
        case NcClose:
        case NcHelp:
            if (!hasCaption) return NcBorder;
            break;
        default:
            break;
    }
    switch (hit) {
        case NcTop:
        case NcLeft:
        case NcRight:
        case NcBottom:
        case NcTopLeft:
        case NcTopRight:
        case NcBottomLeft:
        case NcBottomRight:
            if (!hasThickFrame) return NcBorder;
            break;
        default:
            break;
    }
    return hit;
}

NcHit NcHitTest(const NcHitQuery& q) {
    if (q.minimised) return NcCaption;
    const bool sizes = q.hasThickFrame && !q.maximised;
    // Thin borders widened to the sizing band; the caption keeps its height.
    FrameBorders edges = q.borders;
    if (sizes && q.sizingBand > 0) {
        edges.left = std::max(edges.left, q.sizingBand);
        edges.right = std::max(edges.right, q.sizingBand);
        edges.bottom = std::max(edges.bottom, q.sizingBand);
    }
    const UIRect client{q.borders.left, q.borders.top, q.window.cx - q.borders.right, q.window.cy - q.borders.bottom};
    if (client.Contains(q.point)) {
        const UIRect inner{edges.left, edges.top, q.window.cx - edges.right, q.window.cy - edges.bottom};
        return inner.Contains(q.point) ? NcClient : EdgeHit(q.window, edges, q.point);
    }
    NcHit hit = NcNowhere;
    if (q.frame) {
        CQuorUIBase* child = CQuorUIBase::HitTest(q.frame, q.point, true);
        if (child && child != q.frame) hit = FrameChildHit(*child);
    }
    if (hit == NcNowhere) hit = EdgeHit(q.window, edges, q.point);
    // A maximised window sizes no more (as a thick frame's does not): its
    // edges are border, the caption drags and double-clicks as ever.
    return ApplyFrameStyle(hit, q.hasCaption, q.hasThickFrame && !q.maximised);
}

}  // namespace QuorUI
