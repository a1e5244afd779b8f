/*
 * Answers from the high bit of GetKeyState, which marks a held key.
 */
#include <windows.h>

namespace QuorUI {

bool PlatformKeyHeld(unsigned key) {
    return (::GetKeyState(static_cast<int>(key)) & 0x8000) != 0;
}

}  // namespace QuorUI
