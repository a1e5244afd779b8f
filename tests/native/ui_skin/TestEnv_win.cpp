/*
 * Sets or removes a variable with the one CRT call _putenv_s.
 */
#include "tests/native/ui_skin/TestEnv.h"

#include <cstdlib>

void SetTestEnv(const char* name, const char* value) {
    _putenv_s(name, value ? value : "");
}
