// Setting environment variables from tests, in either build.
#pragma once

#include <string>

// Sets (or, with null, removes) an environment variable of this process.
void SetTestEnv(const char* name, const char* value);
