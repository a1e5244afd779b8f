// Access keys in control texts. A language table marks the letter with "&":
// "&Save" in English, "保存(&S)" in Chinese (the letter after the text, in
// parentheses); "&&" is a plain ampersand. The drawing underlines the letter;
// Alt with it presses the control or moves to what a label names.
#pragma once

#include <string>
#include <string_view>

namespace QuorUI {

// The marked letter, upper case; 0 when the text has none.
wchar_t AccessKeyOf(std::wstring_view text);

// The text as a reader names it, without the marks: "&Save" -> "Save",
// "保存(&S)" -> "保存", "A && B" -> "A & B".
std::wstring WithoutAccessKey(std::wstring_view text);

}  // namespace QuorUI
