// The window layer's view of a skinned OS window, for tests that also use
// the panel family (whose header clashes with the window layer's).
#pragma once

#include <windows.h>

namespace QuorUI {
class CQuorUIBase;
}

namespace fendrel_test {

// A direct child of the window's root control by name; null when absent.
QuorUI::CQuorUIBase* FindInWindow(HWND hwnd, const wchar_t* name);
// The whole skinned window as it looks, saved as a PNG (kept for a look).
bool SaveWindowShot(HWND hwnd, const wchar_t* path);

}  // namespace fendrel_test
