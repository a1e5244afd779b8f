/*
 * Hands both directions to the UTF-8 helpers and adds no checks.
 */
#include "dialogs/AnsiText.h"

#include "ui/skin/Utf.h"

namespace fendrel {

std::wstring FromAnsi(std::string_view text) {
    return QuorUI::Utf8ToWide(text);
}
std::string ToAnsi(std::wstring_view text) {
    return QuorUI::WideToUtf8(text);
}

}  // namespace fendrel
