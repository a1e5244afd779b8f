/*
 * Runs a static control in two modes. A plain static holds its text, can fit its width to the
 * measured text and offers the whole text as a tooltip while an ellipsis cuts it; a rich one keeps
 * its mark-up aside and sets out one child per element in a row. SetText and SetRichText switch
 * the mode through rich_, and LayoutChildren branches on it. Measuring, character geometry, the
 * clipboard and the copy menu go through a replaceable platform object. Mouse input drives a range
 * of character positions, which is cleared whenever the text is replaced.
 */
#include "ui/controls/QuorStatic.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "ui/controls/QuorButtonCommon.h"
#include "ui/core/AttributeTable.h"
#include "ui/core/Dpi.h"
#include "ui/core/TextMarkup.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinValues.h"

namespace QuorUI {

// The platform's default (QuorStatic_win.cpp / QuorStatic_posix.cpp).
IStaticPlatform& PlatformStaticPlatform();

namespace {

// Null selects the platform's default. The object is not owned here, so it must outlive its use or
// be replaced with null first.
IStaticPlatform* g_platform = nullptr;

// An autolength static keeps this far from its parent's right edge.
constexpr int kParentEdgeGap = 4;

}  // namespace

void SetStaticPlatform(IStaticPlatform* platform) {
    g_platform = platform;
}

IStaticPlatform& StaticPlatform() {
    return g_platform ? *g_platform : PlatformStaticPlatform();
}

// --- CQuorRange ---

void CQuorRange::Start(std::size_t at) {
    // Anchor and end start equal, so a press without a drag leaves an empty selection. The anchor
    // then stays put while the end moves to either side of it.
    anchor_ = end_ = at;
    selecting_ = true;
}

void CQuorRange::Extend(std::size_t at) {
    end_ = at;
}

void CQuorRange::Finish(std::size_t at) {
    if (!selecting_) return;
    end_ = at;
    selecting_ = false;
}

void CQuorRange::SelectAll(std::size_t length) {
    anchor_ = 0;
    end_ = length;
    selecting_ = false;
}

void CQuorRange::Clear() {
    anchor_ = end_ = 0;
    selecting_ = false;
}

// --- attributes ---

const AttributeTable<CQuorStatic>& CQuorStatic::Attributes() {
    using S = CQuorStatic;
    using A = Attr<S>;
    static const AttributeTable<S> table{
        A::Field<&S::autoLength_, BoolValue>(L"autolength", L"false"),
        A::Field<&S::ellipsis_, BoolValue>(L"ellipsis", L"false"),
        A::Field<&S::selectable_, BoolValue>(L"selectable", L"false"),
        A::Part<&S::range_, &CQuorRange::fgColor, TextValue>(L"rangefgcolor", L""),
        A::Part<&S::range_, &CQuorRange::bkColor, TextValue>(L"rangebkcolor", L""),
        A::Field<&S::rich_, BoolValue>(L"isrich", L"false"),
    };
    return table;
}

CQuorStatic::CQuorStatic() {
    SetKind(KindStatic);
}

void CQuorStatic::ParseAttributes(const CXMLAttribute& reader) {
    CQuorUIBase::ParseAttributes(reader);
    Attributes().Read(*this, reader);
    // At this point the text is still the raw mark-up read by the base; SetRichText turns it into
    // pieces and empties the control's own text.
    if (rich_) SetRichText(GetText());
}

void CQuorStatic::SaveAttributes(CXMLAttribute& writer) const {
    CQuorUIBase::SaveAttributes(writer);
    Attributes().Write(*this, writer);
    // In rich mode the control's own text is empty, so the kept mark-up is written after the
    // base's attributes.
    if (rich_) writer.SetString(L"text", richMarkup_);
}

std::unique_ptr<CQuorUIBase> CQuorStatic::Clone() const {
    auto copy = std::make_unique<CQuorStatic>();
    CopyBaseTo(*copy);
    Attributes().Copy(*this, *copy);
    // These two are not in the attribute table, so they are copied by hand. The measuring cache is
    // left out, and the copy measures for itself.
    copy->richMarkup_ = richMarkup_;
    copy->textWidth_ = textWidth_;
    return copy;
}

void CQuorStatic::SetSelectable(bool on) {
    selectable_ = on ? 1 : 0;
    if (!on) ClearSelection();
}

// --- text and rich pieces ---

void CQuorStatic::SetText(std::wstring raw) {
    // Leaving rich mode comes before the new text is stored, so that UpdateClipped below already
    // treats the control as plain.
    if (rich_) {
        RemoveAllChildren();
        rich_ = false;
        richMarkup_.clear();
    }
    range_.Clear();
    CQuorUIBase::SetText(std::move(raw));
    UpdateClipped();
}

int CQuorStatic::AccessibleRole() const {
    // The hand cursor is tested first, so a picture with that cursor counts as a link and not as a
    // graphic.
    if (GetCursorName() == L"hand") return RoleLink;
    if (!rich_ && ShownText(*this).empty()) {
        for (std::size_t i = 0; i < DrawAttributeCount(); ++i) {
            if (DrawAttributeAt(i)->kind == DrawKind::Image) return RoleGraphic;
        }
    }
    return RoleStaticText;
}

void CQuorStatic::DescribeAccessible(AccessibleFacts& facts) const {
    if (facts.role == RoleLink) {
        facts.action = kAccActionClick;
        facts.states |= AccLinked;
    }
    if (!rich_) return;
    // The texts are joined without a separator; a space between words comes from the pieces
    // themselves, such as those made for "blank".
    for (const auto& piece : Children()) facts.name += piece->GetText();
}

bool CQuorStatic::DoDefaultAction() {
    if (GetCursorName() != L"hand" || !IsVisible() || !IsEnabled()) return false;
    PostCommand(*this);
    return true;
}

void CQuorStatic::SetToolTip(std::wstring raw) {
    // With ownTip_ off, UpdateClipped no longer removes this tooltip when the clipping ends. An
    // empty text still lets the clipped text take its place.
    ownTip_ = false;
    CQuorUIBase::SetToolTip(std::move(raw));
}

namespace {

// The first text attribute found decides, unlike the row alignment in LayoutPieces, where the last
// one does.
bool EndsWithEllipsis(const CQuorStatic& control) {
    for (std::size_t n = 0; DrawAttribute* attribute = control.FindDrawAttribute(n); ++n) {
        if (attribute->kind == DrawKind::Text) return static_cast<const TextAttribute*>(attribute)->ellipsis;
    }
    return false;
}

}  // namespace

void CQuorStatic::UpdateClipped() {
    const std::wstring text = GetText();
    bool clipped = false;
    if (!rich_ && !text.empty() && GetRect().Width() > 0 && EndsWithEllipsis(*this)) {
        if (text != measuredText_) {
            measuredText_ = text;
            measuredWidth_ = StaticPlatform().MeasureText(*this).cx;
        }
        // A text measured at 120 is clipped in a width of 100 but not in one of exactly 120.
        clipped = measuredWidth_ > GetRect().Width();
    }
    clipped_ = clipped;
    // The whole text as the tooltip while it is cut, unless the application
    // gave the static one of its own.
    if (clipped && (ownTip_ || GetRawToolTip().empty())) {
        CQuorUIBase::SetToolTip(text);
        ownTip_ = true;
    } else if (!clipped && ownTip_) {
        CQuorUIBase::SetToolTip(L"");
        ownTip_ = false;
    }
}

// Builds one child for the row. An image element gets a fixed design rectangle, text and blank
// elements are measured later, and an element with another tag becomes a piece without size or
// drawing.
std::unique_ptr<CQuorStatic> CQuorStatic::MakePiece(const MarkupElement& element) const {
    auto piece = std::make_unique<CQuorStatic>();
    piece->SetHost(GetHost());
    piece->SetManager(GetManager());
    piece->SetTransparentBk(true);
    piece->SetId(ParseSkinInt(element.Attribute(L"id")));
    piece->SetCursorName(element.Attribute(L"cursor"));
    piece->SetDesignRect({});
    if (element.tag == L"text" && element.HasAttribute(L"image")) {
        ImageAttribute image;
        image.stateMask = StateAll;
        image.picfile = element.Attribute(L"image");
        piece->AddDrawAttribute(image);
        piece->SetDesignRect(
            UIRect::FromSize(ParseSkinInt(element.Attribute(L"left")), ParseSkinInt(element.Attribute(L"top")),
                             ParseSkinInt(element.Attribute(L"width")), ParseSkinInt(element.Attribute(L"height"))));
    } else if (element.tag == L"text" || element.tag == L"blank") {
        TextAttribute text;
        text.stateMask = StateAll;
        text.font = element.Attribute(L"font");
        text.textColor = element.Attribute(L"color");
        // The piece's text is already the element's inner text, not mark-up.
        text.richText = false;
        piece->AddDrawAttribute(text);
        piece->CQuorUIBase::SetText(element.tag == L"text" ? element.text : L" ");
        // Marks the piece for LayoutPieces, which measures such pieces and takes the design
        // rectangle of the others.
        piece->autoLength_ = 1;
    }
    return piece;
}

// The view must stay valid while the children and the old text are removed, since the mark-up is
// read only after that. rich_ has to be set before LayoutChildren, which chooses the row layout by
// it.
void CQuorStatic::SetRichText(std::wstring_view markup) {
    RemoveAllChildren();
    CQuorUIBase::SetText(L"");
    range_.Clear();
    rich_ = true;
    richMarkup_ = markup;
    if (const auto elements = ParseMarkupElements(markup)) {
        for (const MarkupElement& element : *elements) AddChild(MakePiece(element));
    }
    LayoutChildren();
    Invalidate();
}

// --- layout ---

UIRect CQuorStatic::FittedRect(int width) const {
    // Needs a parent; both callers check for one. For a left-aligned static at 150, a parent
    // ending at 200 and a scaled gap of 4, a width of 60 is cut at 196, leaving 46. If the left
    // edge is already past the limit, the width becomes 0.
    const UIRect previous = GetRect();
    const int limit = GetParent()->GetRect().right - ScaleToDpi(kParentEdgeGap, GetDpi());
    const int right = std::min(previous.left + width, limit);
    const int fitted = std::max(0, right - previous.left);
    int left = previous.left;
    const int align = GetAlign();
    // Both flags together centre the fitted width in the previous rectangle. With AlignRight alone
    // the right edge stays: 100 to 200 fitted to 30 becomes 170 to 200.
    if ((align & AlignLeft) && (align & AlignRight)) {
        left = previous.left + (previous.Width() - fitted) / 2;
    } else if (align & AlignRight) {
        left = previous.right - fitted;
    }
    return {left, previous.top, left + fitted, previous.bottom};
}

void CQuorStatic::ApplyOwnRect(const UIRect& rect) {
    if (rect == GetRect()) return;
    // LayoutChildren returns at once while this is set, so a layout started by SetRect cannot
    // re-enter the one that is fitting the control.
    fitting_ = true;
    SetRect(rect);
    fitting_ = false;
}

void CQuorStatic::LayoutChildren(unsigned type, unsigned cx, unsigned cy) {
    if (fitting_) return;
    if (rich_) {
        LayoutPieces(cx, cy);
        return;
    }
    // A piece of a rich static gets its measured size from the row layout;
    // fitting it again against the row's edge would cut the last piece.
    const auto* richParent = dynamic_cast<const CQuorStatic*>(GetParent());
    if (autoLength_ && GetParent() && !(richParent != nullptr && richParent->rich_)) {
        textWidth_ = StaticPlatform().MeasureText(*this).cx;
        ApplyOwnRect(FittedRect(textWidth_));
    }
    // Checked after the fit, because clipping depends on the final width; the children are then
    // laid out in the fitted rectangle.
    UpdateClipped();
    CQuorUIBase::LayoutChildren(type, cx, cy);
}

// Works in two passes: the first sizes the pieces and sums their widths, the second places them
// once the row's start is known. A text 40 wide and an image with left 4 and width 16 total 60;
// centred in a control 100 wide at 0, they land at 20 to 60 and 64 to 80.
void CQuorStatic::LayoutPieces(unsigned cx, unsigned cy) {
    struct Slot {
        CQuorUIBase* piece;
        UIRect box;  // offset and size, relative to the piece's place in the row
    };
    std::vector<Slot> slots;
    int total = 0;
    int tallest = 0;
    for (const auto& child : Children()) {
        UIRect box = child->GetDesignRect();
        const auto* piece = dynamic_cast<const CQuorStatic*>(child.get());
        if (piece != nullptr && piece->autoLength_) {
            const UISize text = StaticPlatform().MeasureText(*piece);
            box = {0, 0, text.cx, text.cy};
        }
        slots.push_back({child.get(), box});
        // The right edge includes the piece's left offset, so that offset acts as a gap before it
        // in the row.
        total += box.right;
        tallest = std::max(tallest, box.bottom);
    }
    textWidth_ = total;

    UIRect own = GetRect();
    if (autoLength_ && GetParent()) own = FittedRect(total);
    // The height follows the tallest piece even without autolength; with no pieces it becomes 0.
    own.bottom = own.top + tallest;
    ApplyOwnRect(own);

    // Where the row starts follows the last text attribute that applies:
    // right aligned at the right edge, left aligned at the left edge, and
    // centred otherwise (also without any text attribute).
    HAlign align = HAlign::Center;
    for (std::size_t n = 0; DrawAttribute* attribute = FindDrawAttribute(n); ++n) {
        if (attribute->kind == DrawKind::Text) align = static_cast<const TextAttribute*>(attribute)->horzAlign;
    }
    int x = own.left;
    // A row wider than the control makes this difference negative, so a right-aligned or centred
    // row then starts left of the control.
    if (align == HAlign::Right) x += own.Width() - total;
    if (align == HAlign::Center) x += (own.Width() - total) / 2;
    for (const Slot& slot : slots) {
        slot.piece->SetRect(slot.box.Offset(x, own.top));
        x += slot.box.right;
    }
    // The rich path does not reach the base layout, so the signal is emitted here.
    sigLayout.Emit(this, cx, cy);
}

// --- selection ---

bool CQuorStatic::CharacterAt(UIPoint point, std::size_t& at, bool mustBeOnText) const {
    // The edges are relative to the control, so the point is converted first. With edges 0, 8 and
    // 16, x = 11 gives index 1; on a tie, as at 12, the earlier edge wins. On failure `at` is left
    // untouched.
    const StaticTextGeometry geometry = StaticPlatform().TextGeometry(*this);
    const UIPoint local{point.x - GetRect().left, point.y - GetRect().top};
    if (mustBeOnText && !geometry.bounds.Contains(local)) return false;
    if (geometry.edges.empty()) return false;
    std::size_t best = 0;
    for (std::size_t i = 1; i < geometry.edges.size(); ++i) {
        if (std::abs(geometry.edges[i] - local.x) < std::abs(geometry.edges[best] - local.x)) best = i;
    }
    at = best;
    return true;
}

std::wstring CQuorStatic::SelectedText() const {
    const std::wstring text = GetText();
    // Clamping both ends to the text keeps substr within its valid range, and since Begin never
    // exceeds End the length cannot wrap below zero.
    const std::size_t begin = std::min(range_.Begin(), text.size());
    const std::size_t end = std::min(range_.End(), text.size());
    return text.substr(begin, end - begin);
}

void CQuorStatic::SelectAll() {
    range_.SelectAll(GetText().size());
    Invalidate();
}

void CQuorStatic::ClearSelection() {
    range_.Clear();
    Invalidate();
}

void CQuorStatic::CopySelection() {
    const std::wstring text = SelectedText();
    if (!text.empty()) StaticPlatform().CopyText(GetHost(), text);
}

// --- input ---

void CQuorStatic::OnMouseMove(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    std::size_t at = 0;
    // While the cursor is off the text the end stays where it was; only the release takes the
    // nearest edge from outside.
    if (selectable_ && range_.IsSelecting() && CharacterAt(point, at, true)) {
        range_.Extend(at);
        Invalidate();
    }
    ShowHot(*this);
    CQuorUIBase::OnMouseMove(keys, point);
}

void CQuorStatic::OnMouseLeave(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    ShowNormal(*this);
    CQuorUIBase::OnMouseLeave(keys, point);
}

void CQuorStatic::OnLButtonDown(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    std::size_t at = 0;
    if (selectable_ && CharacterAt(point, at, true)) range_.Start(at);
    ShowDown(*this);
    CQuorUIBase::OnLButtonDown(keys, point);
}

void CQuorStatic::OnLButtonUp(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    if (range_.IsSelecting()) {
        // Preset because CharacterAt may fail when there are no edges, and the drag has to be
        // finished even then.
        std::size_t at = range_.End();
        CharacterAt(point, at, false);
        range_.Finish(at);
    }
    // The command needs a press that is still in effect, so a button released here without
    // StateDown posts nothing.
    if ((GetState() & StateDown) != 0) {
        PostCommand(*this);
        // Back to normal as a button does, so that attributes drawn for
        // "normal" show again.
        ModifyState(StateNormal, StateDown);
    }
    Invalidate();
    CQuorUIBase::OnLButtonUp(keys, point);
}

void CQuorStatic::OnLButtonDblClk(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    if (selectable_) SelectAll();
    PostCommand(*this, 1);
    CQuorUIBase::OnLButtonDblClk(keys, point);
}

void CQuorStatic::OnRButtonUp(unsigned keys, UIPoint point) {
    if (!IsEnabled()) return;
    if (selectable_ && GetHost()) {
        // Whether there is a selection is passed along for the menu; a result other than the two
        // commands changes nothing.
        switch (StaticPlatform().TrackCopyMenu(GetHost(), point, !range_.IsEmpty())) {
            case kStaticMenuCopy:
                CopySelection();
                break;
            case kStaticMenuSelectAll:
                SelectAll();
                break;
            default:
                break;
        }
    }
    CQuorUIBase::OnRButtonUp(keys, point);
}

void CQuorStatic::OnKeyDown(unsigned key, unsigned /*flags*/) {
    if (selectable_ && (key == KeyC || key == L'c') && IsKeyHeld(KeyControl)) CopySelection();
    if (key == KeySpace && HasFocus()) PressByKey();
}

bool CQuorStatic::PressByKey() {
    // A negative tab value keeps the static out of keyboard use, so Space does nothing there even
    // with the focus.
    if (GetTab() < 0 || !IsVisible() || !IsEnabled() || !GetHost()) return false;
    PostCommand(*this, 0, kCommandFromKey);
    return true;
}

void CQuorStatic::OnKillFocus() {
    // Clearing also ends a running drag. The test avoids a needless repaint when there is nothing
    // to drop.
    if (!range_.IsEmpty() || range_.IsSelecting()) ClearSelection();
}

}  // namespace QuorUI
