#include "dialogs/AnsiText.h"

#include "ui/skin/Utf.h"

namespace fendrel {

std::wstring FromAnsi(std::string_view text) {
    return QuorUI::Utf8ToWide(text);
}
std::string ToAnsi(std::wstring_view text) {
    return QuorUI::WideToUtf8(text);
}

bool ToAnsiExact(std::wstring_view text, std::string& out) {
    out = QuorUI::WideToUtf8(text);
    return true;
}

}  // namespace fendrel
