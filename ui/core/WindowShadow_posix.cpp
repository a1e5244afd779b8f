#include "ui/core/WindowShadow.h"

namespace QuorUI {

// No windows without a window system: the shadow never exists.
CWindowShadow::CWindowShadow(CSkinManager& manager, WindowHandle host, int templateId)
    : manager_(manager), host_(host), templateId_(templateId) {}
CWindowShadow::~CWindowShadow() = default;
bool CWindowShadow::Create() {
    return false;
}
void CWindowShadow::ShowShadow() {}
void CWindowShadow::MoveShadow() {}
void CWindowShadow::SizeShadow() {}
void CWindowShadow::HideShadow() {}
void CWindowShadow::Place(bool, bool, bool) {}
void CWindowShadow::Render() {}
void CWindowShadow::SetDpi(int) {}
void CWindowShadow::ReadEdges() {}

}  // namespace QuorUI
