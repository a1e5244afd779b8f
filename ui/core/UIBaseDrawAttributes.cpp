// The control base's draw attributes: lookup, adding and removing, and the
// typed setters for what programs change at run time (a picture, a colour).
#include <algorithm>

#include "ui/core/UIBase.h"

namespace QuorUI {

// Indexes the whole list, whatever state each entry belongs to. Past the end it gives null, so
// callers can probe without checking the count.
DrawAttribute* CQuorUIBase::DrawAttributeAt(std::size_t n) const {
    return n < drawAttributes_.size() ? drawAttributes_[n].get() : nullptr;
}

// Here n counts only the entries that match the current state, so it is not an index for
// DrawAttributeAt. If entries 0 and 2 of three match, n = 1 skips entry 0, drops to 0 and returns
// entry 2.
DrawAttribute* CQuorUIBase::FindDrawAttribute(std::size_t n) const {
    for (const auto& attribute : drawAttributes_) {
        if (!AttributeMatchesState(*attribute, state_)) continue;
        if (n == 0) return attribute.get();
        --n;
    }
    return nullptr;
}

TextAttribute* CQuorUIBase::FindTextAttribute(std::wstring_view name) const {
    for (const auto& attribute : drawAttributes_) {
        if (attribute->kind == DrawKind::Text && attribute->name == name) {
            return static_cast<TextAttribute*>(attribute.get());
        }
    }
    return nullptr;
}

// Changes every image attribute of that name. False means either that none has the name or that
// all show the picture already; in both cases no repaint is requested.
bool CQuorUIBase::SetImagePicture(std::wstring_view attribute, std::wstring_view picture) {
    bool changed = false;
    for (const auto& a : drawAttributes_) {
        if (a->kind != DrawKind::Image || a->name != attribute) continue;
        auto& image = static_cast<ImageAttribute&>(*a);
        if (image.picfile == picture) continue;
        image.picfile = picture;
        changed = true;
    }
    if (changed) Invalidate();
    return changed;
}

// Shared by both SetTextColour overloads: the predicate picks the text attributes, and one repaint
// covers them all.
template <class Reaches>
bool CQuorUIBase::RecolourText(Reaches reaches, std::wstring_view colour) {
    bool changed = false;
    for (const auto& a : drawAttributes_) {
        if (a->kind != DrawKind::Text || !reaches(*a)) continue;
        auto& text = static_cast<TextAttribute&>(*a);
        if (text.textColor == colour) continue;
        text.textColor = colour;
        changed = true;
    }
    if (changed) Invalidate();
    return changed;
}

bool CQuorUIBase::SetTextColour(std::wstring_view colour, TextScope scope) {
    // The mask is compared for equality, so an attribute that serves the disabled state together
    // with others is still recoloured; only a purely disabled one keeps its colour outside
    // TextScope::All.
    return RecolourText(
        [scope](const DrawAttribute& a) { return scope == TextScope::All || a.stateMask != StateDisable; }, colour);
}

bool CQuorUIBase::SetTextColour(std::wstring_view attribute, std::wstring_view colour) {
    return RecolourText([attribute](const DrawAttribute& a) { return a.name == attribute; }, colour);
}

std::wstring CQuorUIBase::TextColour() const {
    for (const auto& a : drawAttributes_) {
        if (a->kind == DrawKind::Text) return static_cast<const TextAttribute&>(*a).textColor;
    }
    return {};
}

void CQuorUIBase::AddDrawAttribute(const DrawAttribute& attribute) {
    drawAttributes_.push_back(CloneDrawAttribute(attribute));
    // Made in the attribute's units (96 DPI unless it says otherwise).
    RescaleDrawAttribute(*drawAttributes_.back(), attribute.dpi, dpi_);
}

bool CQuorUIBase::RemoveDrawAttribute(const DrawAttribute* attribute) {
    // Matches by address, not by content; after a true result the caller must treat the pointer as
    // dead.
    auto it = std::find_if(drawAttributes_.begin(), drawAttributes_.end(),
                           [&](const auto& a) { return a.get() == attribute; });
    if (it == drawAttributes_.end()) return false;
    drawAttributes_.erase(it);
    Invalidate();
    return true;
}

}  // namespace QuorUI
