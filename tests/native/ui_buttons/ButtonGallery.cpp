/*
 * Builds the controls for the gallery pages and finds or changes them by name. The tests register
 * the tags before they load the skin. Both tree walks go depth first through the children, but
 * only the lookup considers the root itself; the named states start with its children.
 */
#include "tests/native/ui_buttons/ButtonGallery.h"

#include <memory>

#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorStatic.h"

using namespace QuorUI;

namespace fendrel_test {

namespace {

bool EndsWith(std::wstring_view text, std::wstring_view tail) {
    // The length check has to come first: with a shorter text the subtraction would wrap around
    // and substr would throw.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

void RegisterButtonFamily(gallery::GallerySkin& skin) {
    skin.Factory().RegisterTag(L"quorbutton", [] { return std::make_unique<CQuorButton>(); });
    skin.Factory().RegisterTag(L"quorstatic", [] { return std::make_unique<CQuorStatic>(); });
}

void ApplyNamedStates(CQuorUIBase& root) {
    for (const auto& child : root.Children()) {
        const std::wstring& name = child->GetName();
        if (EndsWith(name, L"_hot")) child->SetStateFlag(StateHot);
        if (EndsWith(name, L"_down")) child->SetStateFlag(StateDown);
        if (auto* s = dynamic_cast<CQuorStatic*>(child.get()); s && EndsWith(name, L"_selected")) s->SelectAll();
        ApplyNamedStates(*child);
    }
}

CQuorUIBase* FindNamed(CQuorUIBase& root, std::wstring_view name) {
    if (root.GetName() == name) return &root;
    for (const auto& child : root.Children()) {
        if (CQuorUIBase* found = FindNamed(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace fendrel_test
