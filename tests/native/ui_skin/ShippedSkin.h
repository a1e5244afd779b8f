// Loads the skin package of this build into a manager: from the file the
// build wrote (native) or from the test program's own resource "SKIN" 219
// (win build), the way the application loads it.
#pragma once

#include "ui/skin/SkinManager.h"

bool LoadShippedSkin(QuorUI::CSkinManager& manager);
