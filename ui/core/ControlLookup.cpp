/*
 * Searches a control tree by name and records the names a binder could not resolve.
 */
#include "ui/core/ControlLookup.h"

#include "runtime/Log.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

CQuorUIBase* FindDescendant(CQuorUIBase* root, std::wstring_view name) {
    if (root == nullptr) return nullptr;
    // Testing the root before its children means that, among duplicate names, an ancestor wins
    // over its descendants and an earlier branch over a later one.
    if (root->GetName() == name) return root;
    for (const auto& child : root->Children()) {
        if (CQuorUIBase* found = FindDescendant(child.get(), name)) return found;
    }
    return nullptr;
}

CControlBinder::CControlBinder(CQuorUIBase* root, std::wstring_view window) : root_(root), window_(window) {}

void CControlBinder::Miss(std::wstring_view name) {
    // Asking twice for the same absent name records it twice.
    missing_.emplace_back(name);
    theLogger.Print(LogLevel::Error, "skin window %s has no control %s of the expected kind",
                    WideToUtf8(window_).c_str(), WideToUtf8(std::wstring(name)).c_str());
}

}  // namespace QuorUI
