/*
 * Loads the skin package from a resource of the running executable itself.
 */
#include "tests/native/ui_skin/ShippedSkin.h"

#include <windows.h>

bool LoadShippedSkin(QuorUI::CSkinManager& manager) {
    return manager.LoadFromResource(GetModuleHandleW(nullptr), L"SKIN", 219);
}
