// The skin package: a 24-byte header ("quorskin", version 1) followed by
// entries stored back to back, each a 112-byte header (name in the system ANSI
// code page, 4 reserved bytes, 64-bit little-endian data size) and its data.
// There is no index: entries are found by walking the headers.
#pragma once

#include "ui/skin/SkinTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorUI {

inline constexpr std::size_t kSkinHeaderSize = 24;
inline constexpr std::size_t kSkinEntryHeaderSize = 112;
inline constexpr std::size_t kSkinEntryNameSize = 100;
inline constexpr std::uint32_t kSkinPackageVersion = 1;
inline constexpr char kSkinMagic[] = "quorskin";
// The entry holding the skin XML.
inline constexpr wchar_t kSkinXmlEntry[] = L"!@#123quorskin.xml";
// The packer moves each window template into an entry of its own, named this
// and a number, and leaves in the document an empty <quorwnd> with the
// template's id and name and the entry's name in kSkinPartAttribute: a
// program parses a template only when it builds that window.
inline constexpr char kSkinWindowEntryPrefix[] = "!@#wnd";
inline constexpr char kSkinPartAttribute[] = "quorpart";

struct SkinEntryHeader {
    std::string name;  // up to the first NUL of the 100 name bytes
    std::uint32_t reserved = 0;
    std::uint64_t size = 0;
};

struct SkinEntryLocation {
    SkinEntryHeader header;
    std::uint64_t dataOffset = 0;  // from the start of the package
};

class CSkinPackage {
public:
    // Copies the bytes into the package's own memory and checks the header.
    // On failure the package stays closed.
    [[nodiscard]] bool LoadFromMemory(const void* data, std::size_t size);
    // The bytes of resource (type, id) of `module`, then as LoadFromMemory.
    [[nodiscard]] bool LoadFromResource(ModuleHandle module, const wchar_t* type, int id);
    void Close();
    bool IsOpen() const { return open_; }

    // The first entry of that name (exact byte comparison after conversion to
    // the ANSI code page). A truncated entry header ends the search, and so
    // does a size that runs past the end of the data.
    std::optional<SkinEntryLocation> FindEntry(std::wstring_view name) const;
    std::optional<SkinEntryLocation> FindEntryBytes(std::string_view ansiName) const;

    // An independent copy of the entry's data. False when the entry is missing
    // or its data runs past the end of the package.
    bool OpenEntry(std::wstring_view name, std::vector<std::uint8_t>& out) const;

    std::size_t Size() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
    bool open_ = false;
};

// Builds a package in memory (the packer and the tests use it).
class CSkinPackageWriter {
public:
    // False when the name does not fit the 100-byte field with its NUL.
    bool Add(std::string_view ansiName, const std::vector<std::uint8_t>& data);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::size_t EntryCount() const { return count_; }

    CSkinPackageWriter();

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t count_ = 0;
};

}  // namespace QuorUI
