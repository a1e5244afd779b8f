#include "runtime/Texts.h"

#include <cstdlib>

namespace texts {

bool systemLanguageIsChinese() {
    // The order in which the C library itself picks the messages' language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return localeNameIsChinese(value);
    }
    return false;
}

}  // namespace texts
