// The anchor layout of the control base: the "align" flags and where an
// anchored child goes when its parent moves or changes size (UIBase.h).
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "ui/core/UIBase.h"

namespace QuorUI {

namespace {

// One table serves both parsing and formatting, so its order is also the order in which names are
// written out.
struct AlignName {
    const wchar_t* name;
    int flag;
};
constexpr AlignName kAlignNames[] = {
    {L"LEFT", AlignLeft},     {L"TOP", AlignTop},         {L"RIGHT", AlignRight},
    {L"BOTTOM", AlignBottom}, {L"HCENTER", AlignHCenter}, {L"VCENTER", AlignVCenter},
};

// (left, top, width, height) along one axis: where a child edge pair goes.
struct Axis {
    int designStart, designEnd;    // parent design
    int childStart, childEnd;      // child design (parent-relative)
    int actualStart, actualEnd;    // parent actual
    int currentStart, currentEnd;  // child now
};

// Later rules override earlier ones: near edge, then far edge, then centre. With no flag set the
// child keeps its current place on this axis.
std::pair<int, int> PlaceOnAxis(const Axis& a, bool nearEdge, bool farEdge, bool center) {
    int start = a.currentStart;
    int end = a.currentEnd;
    const int childSize = a.childEnd - a.childStart;
    if (nearEdge) {
        start = a.actualStart + a.childStart;
        end = a.actualStart + a.childEnd;
    }
    // Keeps the design gap to the parent's far edge. Parent design 0..200, child 150..190, parent
    // now 0..300: the gap is 10, so end is 290 and start 250. With the near edge also set, start
    // stays 150 and the child stretches to 150..290.
    if (farEdge) {
        end = a.actualEnd - (a.designEnd - a.designStart - a.childEnd);
        if (!nearEdge) start = end - childSize;
    }
    // Keeps the child's size and scales its centre with the parent. Child 80..120 in a design of
    // 0..200 has its centre at 100; in a parent of 0..300 that becomes 150, less half the size 20,
    // giving 130..170.
    if (center) {
        const int designSize = a.designEnd - a.designStart;
        const int actualSize = a.actualEnd - a.actualStart;
        const int centre = a.childStart + childSize / 2;
        if (designSize != 0) {
            const float pos =
                static_cast<float>(centre) / static_cast<float>(designSize) * static_cast<float>(actualSize) -
                static_cast<float>(childSize / 2);
            start = a.actualStart + static_cast<int>(pos);
        } else {
            // No design size to scale by: keep the design offset.
            start = a.actualStart + a.childStart;
        }
        end = start + childSize;
    }
    return {start, end};
}

}  // namespace

int ParseAlignFlags(std::wstring_view text) {
    return ParseAlignFlags(text, nullptr);
}

int ParseAlignFlags(std::wstring_view text, bool* allKnown) {
    if (allKnown) *allKnown = true;
    int flags = 0;
    std::size_t pos = 0;
    // The bound includes text.size() so that empty text and a trailing bar yield one last empty
    // token; pos then passes the end and the loop stops.
    while (pos <= text.size()) {
        std::size_t bar = text.find(L'|', pos);
        if (bar == std::wstring_view::npos) bar = text.size();
        const std::wstring_view token = text.substr(pos, bar - pos);
        bool known = false;
        for (const AlignName& n : kAlignNames) {
            // Names must match exactly: case counts and spaces are not trimmed, so "LEFT | TOP"
            // has two unknown tokens.
            if (token == n.name) {
                flags |= n.flag;
                known = true;
            }
        }
        if (!known && !token.empty() && allKnown) *allKnown = false;
        pos = bar + 1;
    }
    // Text that names no flag anchors to the left and top.
    return flags ? flags : (AlignLeft | AlignTop);
}

// Zero flags give empty text, which ParseAlignFlags reads back as left and top.
std::wstring FormatAlignFlags(int flags) {
    std::wstring out;
    for (const AlignName& n : kAlignNames) {
        if (!(flags & n.flag)) continue;
        if (!out.empty()) out += L'|';
        out += n.name;
    }
    return out;
}

// Here p is the parent's design rectangle, c the child's design relative to it, a the parent's
// actual rectangle and r the child's current one. The two axes are solved independently.
UIRect ComputeChildRect(const UIRect& p, const UIRect& c, const UIRect& a, int align, const UIRect& r) {
    UIRect out = r;
    std::tie(out.left, out.right) =
        PlaceOnAxis({p.left, p.right, c.left, c.right, a.left, a.right, r.left, r.right}, (align & AlignLeft) != 0,
                    (align & AlignRight) != 0, (align & AlignHCenter) != 0);
    std::tie(out.top, out.bottom) =
        PlaceOnAxis({p.top, p.bottom, c.top, c.bottom, a.top, a.bottom, r.top, r.bottom}, (align & AlignTop) != 0,
                    (align & AlignBottom) != 0, (align & AlignVCenter) != 0);
    return out;
}

}  // namespace QuorUI
