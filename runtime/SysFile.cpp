/*
 * Splits paths and finds the single span of bytes an edit changed, which both platforms'
 * editFileLocked write back.
 */
#include "runtime/SysFile.h"

namespace sys {

std::string folderOf(const std::string& path) {
    const auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? std::string() : path.substr(0, pos);
}

bool editedRange(const std::string& text, FileEdit edit, void* context, std::string& changed, std::size_t& first,
                 std::size_t& last) {
    changed = text;
    if (!edit(changed, context) || changed.size() != text.size()) return false;
    first = 0;
    while (first < text.size() && text[first] == changed[first]) ++first;
    // Stopping at first leaves equal texts with an empty range; "abcd" edited to "aXYd" gives [1,
    // 3).
    last = text.size();
    while (last > first && text[last - 1] == changed[last - 1]) --last;
    return true;
}

}  // namespace sys
