#include "runtime/FileVersionInfo.h"

// Version resources exist in Windows executables only; here every module
// reads as one without a resource.
bool CFileVersionInfo::CreateFromModule(void*, std::uint16_t) {
    Reset();
    return false;
}

bool CFileVersionInfo::CreateFromFile(const std::wstring&, std::uint16_t) {
    Reset();
    return false;
}
