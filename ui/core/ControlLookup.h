// Finding a window's controls by their skin names, once, when the window
// starts. A dialog binds every control it uses through a binder; a name that
// the skin lacks (or that names a control of another kind) is logged and
// kept, so a test can fail on it instead of a feature silently doing nothing.
//
//   CControlBinder bind(root, L"nettestwin");
//   auto* result = bind.Get<CQuorStatic>(L"net_test_result_lan");
//   if (!bind.Complete()) ...  // bind.Missing() names what is not there
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace QuorUI {

class CQuorUIBase;

// `root` itself or its first descendant named `name`, depth first; null when
// there is none.
CQuorUIBase* FindDescendant(CQuorUIBase* root, std::wstring_view name);

// The same, as a control of kind T; null when absent or of another kind.
template <class T>
T* FindControl(CQuorUIBase* root, std::wstring_view name) {
    return dynamic_cast<T*>(FindDescendant(root, name));
}

class CControlBinder {
public:
    // `window` names the window in the log line of a missing control.
    CControlBinder(CQuorUIBase* root, std::wstring_view window);

    template <class T = CQuorUIBase>
    T* Get(std::wstring_view name) {
        T* found = FindControl<T>(root_, name);
        if (found == nullptr) Miss(name);
        return found;
    }

    bool Complete() const { return missing_.empty(); }
    const std::vector<std::wstring>& Missing() const { return missing_; }

private:
    void Miss(std::wstring_view name);

    CQuorUIBase* root_;
    std::wstring window_;
    std::vector<std::wstring> missing_;
};

}  // namespace QuorUI
