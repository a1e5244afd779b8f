// fendrelctl's listings write CSV through the writer the main window's export
// shares (runtime/Csv.h).
#pragma once

#include "runtime/Csv.h"
