// Reads the version resource of a module: its fixed block and the standard
// string values, in the language closest to the one asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// The fixed version block of a version resource, in its standard layout.
struct FixedFileInfo {
    std::uint32_t signature;
    std::uint32_t strucVersion;
    std::uint32_t fileVersionMS;
    std::uint32_t fileVersionLS;
    std::uint32_t productVersionMS;
    std::uint32_t productVersionLS;
    std::uint32_t fileFlagsMask;
    std::uint32_t fileFlags;
    std::uint32_t fileOS;
    std::uint32_t fileType;
    std::uint32_t fileSubtype;
    std::uint32_t fileDateMS;
    std::uint32_t fileDateLS;
};
static_assert(sizeof(FixedFileInfo) == 52);

// Index of the translation to use from a resource's list (each entry: the
// language id in the low 16 bits, the code page in the high 16 bits) for
// `preferredLanguage`. First match wins: the language itself, then one with
// the same primary-language byte; the same for neutral (0), then English
// (9); otherwise the first entry. `entries` must not be empty.
std::size_t chooseTranslation(std::span<const std::uint32_t> entries, std::uint16_t preferredLanguage);

class CFileVersionInfo {
public:
    CFileVersionInfo() { Reset(); }
    virtual ~CFileVersionInfo() = default;

    // Zeroes the fixed block and empties every string.
    virtual void Reset();

    // Reads the version resource of `module` (a module handle; null: the
    // executable). False, with everything empty, when there is none.
    bool CreateFromModule(void* module, std::uint16_t preferredLanguage);
    // Reads the version resource of the file at `path`.
    bool CreateFromFile(const std::wstring& path, std::uint16_t preferredLanguage);

    const FixedFileInfo& GetFixedInfo() const { return fixedInfo; }
    const std::wstring& GetCompanyName() const { return companyName; }
    const std::wstring& GetFileDescription() const { return fileDescription; }
    const std::wstring& GetFileVersion() const { return fileVersion; }
    const std::wstring& GetInternalName() const { return internalName; }
    const std::wstring& GetLegalCopyright() const { return legalCopyright; }
    const std::wstring& GetOriginalFileName() const { return originalFileName; }
    const std::wstring& GetProductName() const { return productName; }
    const std::wstring& GetProductVersion() const { return productVersion; }
    const std::wstring& GetComments() const { return comments; }
    const std::wstring& GetLegalTrademarks() const { return legalTrademarks; }
    const std::wstring& GetPrivateBuild() const { return privateBuild; }
    const std::wstring& GetSpecialBuild() const { return specialBuild; }

private:
    FixedFileInfo fixedInfo{};
    std::wstring companyName;
    std::wstring fileDescription;
    std::wstring fileVersion;
    std::wstring internalName;
    std::wstring legalCopyright;
    std::wstring originalFileName;
    std::wstring productName;
    std::wstring productVersion;
    std::wstring comments;
    std::wstring legalTrademarks;
    std::wstring privateBuild;
    std::wstring specialBuild;

    // The string members with their value names, in query order.
    struct Field {
        const wchar_t* name;
        std::wstring CFileVersionInfo::*member;
    };
    static const Field kFields[12];
};
