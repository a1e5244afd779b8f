// Without the system's popup menus there is nothing to show or draw.
#include "ui/controls/QuorMenu.h"

namespace QuorUI {

CQuorMenu::~CQuorMenu() = default;
void CQuorMenu::DrawItem(const void*) {}
void CQuorMenu::MeasureItem(void*) {}
void CQuorMenu::SetMenu(NativeHandle menu) { menu_ = menu; }
int CQuorMenu::Track(unsigned, int, int, WindowHandle, const UIRect*) { return 0; }
bool HandleMenuOwnerMessage(CSkinManager&, unsigned, std::uintptr_t, std::intptr_t) { return false; }
int SkinImageHeight(ISkinResources&, const std::wstring&) { return 0; }

}  // namespace QuorUI
