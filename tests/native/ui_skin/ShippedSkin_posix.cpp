/*
 * Reads the whole package file named by the build into memory and loads it; a missing or empty
 * file gives false.
 */
#include "tests/native/ui_skin/ShippedSkin.h"

#include <fstream>
#include <iterator>
#include <vector>

bool LoadShippedSkin(QuorUI::CSkinManager& manager) {
    std::ifstream in(FENDREL_SKIN_PACKAGE_FILE, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && manager.LoadFromMemory(bytes.data(), bytes.size());
}
