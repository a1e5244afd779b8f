/*
 * Sets a variable with setenv, replacing any old value, or removes it with unsetenv.
 */
#include "tests/native/ui_skin/TestEnv.h"

#include <cstdlib>

void SetTestEnv(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}
