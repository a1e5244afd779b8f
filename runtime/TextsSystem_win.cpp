#include "runtime/Texts.h"

#include <windows.h>

namespace texts {

bool systemLanguageIsChinese() {
    // The language the user reads Windows in, not the locale's formats.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

}  // namespace texts
