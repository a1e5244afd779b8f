#include "ui/core/UIDump.h"

namespace QuorUI {
namespace uidump {

// Without OS windows there is nothing to dump.
bool Enabled() {
    return false;
}
void WindowPainted(WindowHandle, const CQuorUIBase&, const std::wstring&) {}
void WindowHidden(WindowHandle, const CQuorUIBase&, const std::wstring&) {}
void WindowDestroyed(WindowHandle) {}

}  // namespace uidump
}  // namespace QuorUI
