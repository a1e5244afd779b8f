#include "ui/controls/QuorButtonCommon.h"

#include <cstdint>
#include <utility>

#include "ui/core/UIBase.h"

namespace QuorUI {

// The platform's answer (QuorButtonCommon_win.cpp / _posix.cpp).
bool PlatformKeyHeld(unsigned key);

namespace {

KeyHeldQuery& InstalledQuery() {
    // Built on first use, so a query can be installed even during static initialisation.
    static KeyHeldQuery query;
    return query;
}

}  // namespace

void SetKeyHeldQuery(KeyHeldQuery query) {
    InstalledQuery() = std::move(query);
}

bool IsKeyHeld(unsigned key) {
    const KeyHeldQuery& query = InstalledQuery();
    return query ? query(key) : PlatformKeyHeld(key);
}

void PostCommand(const CQuorUIBase& control, unsigned code, std::intptr_t lparam) {
    if (!control.GetHost()) return;
    const auto id = static_cast<std::uint32_t>(control.GetId()) & 0xFFFFu;
    const auto wparam = static_cast<std::uintptr_t>(id | ((code & 0xFFFFu) << 16));
    HostBridge().PostHostMessage(control.GetHost(), kMsgCommand, wparam, lparam);
}

bool ShowHot(CQuorUIBase& control) {
    if ((control.GetState() & (StateHot | StateDown)) != 0) return false;
    control.SetStateFlag(StateHot);
    control.Invalidate();
    return true;
}

void ShowNormal(CQuorUIBase& control) {
    control.SetStateFlag(StateNormal);
    control.Invalidate();
}

void ShowDown(CQuorUIBase& control) {
    control.SetStateFlag(StateDown);
    control.Invalidate();
}

}  // namespace QuorUI
