/*
 * Picks the language of a version resource and holds the table that ties value names to string
 * members. Clearing and reading both walk this table, so a string without a row would be neither
 * emptied nor filled.
 */
#include "runtime/FileVersionInfo.h"

std::size_t chooseTranslation(std::span<const std::uint32_t> entries, std::uint16_t preferredLanguage) {
    // Returns `entries.size()` for no match. With languages 0x0409 and 0x0804 and 0x0404
    // preferred, no entry is equal, but the low byte 0x04 matches the second, giving index 1.
    const auto find = [&](std::uint16_t lang) -> std::size_t {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if ((entries[i] & 0xFFFF) == lang) return i;
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if ((entries[i] & 0xFF) == (lang & 0xFF)) return i;
        }
        return entries.size();
    };
    for (const std::uint16_t lang : {preferredLanguage, std::uint16_t{0}, std::uint16_t{9}}) {
        const std::size_t i = find(lang);
        if (i < entries.size()) return i;
    }
    return 0;
}

// The array size is fixed in the class too; a new row needs both changed.
const CFileVersionInfo::Field CFileVersionInfo::kFields[12] = {
    {L"CompanyName", &CFileVersionInfo::companyName},
    {L"FileDescription", &CFileVersionInfo::fileDescription},
    {L"FileVersion", &CFileVersionInfo::fileVersion},
    {L"InternalName", &CFileVersionInfo::internalName},
    {L"LegalCopyright", &CFileVersionInfo::legalCopyright},
    {L"OriginalFilename", &CFileVersionInfo::originalFileName},
    {L"ProductName", &CFileVersionInfo::productName},
    {L"ProductVersion", &CFileVersionInfo::productVersion},
    {L"Comments", &CFileVersionInfo::comments},
    {L"LegalTrademarks", &CFileVersionInfo::legalTrademarks},
    {L"PrivateBuild", &CFileVersionInfo::privateBuild},
    {L"SpecialBuild", &CFileVersionInfo::specialBuild},
};

void CFileVersionInfo::Reset() {
    fixedInfo = FixedFileInfo{};
    for (const Field& f : kFields) (this->*f.member).clear();
}
