/*
 * Picks the line for a new text from the shown flags alone, so an empty text takes one too.
 */
#include "dialogs/MessageBoxForm.h"

namespace fendrel {

void MessageLines::Add(const std::wstring& line, bool append) {
    if (!append) {
        shown = {true, false, false};
        text[0] = line;
        return;
    }
    std::size_t at = 2;
    if (!shown[0]) {
        at = 0;
    } else if (!shown[1]) {
        at = 1;
    }
    shown[at] = true;
    text[at] = line;
}

}  // namespace fendrel
