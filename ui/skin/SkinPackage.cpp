/*
 * Reads and writes the skin package format: a fixed header, then entries laid end to end, each a
 * small header followed by its data. There is no index, so a lookup walks from the first entry and
 * uses each size to reach the next. The reader works on its own copy of the bytes, and the writer
 * builds the same layout in memory.
 */
#include "ui/skin/SkinPackage.h"

#include "ui/skin/SkinPlatform.h"

#include <cstring>

namespace QuorUI {

namespace {

// Assembles little-endian bytes whatever the host's order or the pointer's alignment: 01 02 00 00
// gives 1 + 2 * 256 = 513. The casts keep the top byte from being shifted into an int's sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t ReadU64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(ReadU32(p)) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
}

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

bool CSkinPackage::LoadFromMemory(const void* data, std::size_t size) {
    // An earlier package is dropped even when the new bytes turn out to be invalid.
    Close();
    if (!data || size == 0) return false;
    const auto* p = static_cast<const std::uint8_t*>(data);
    bytes_.assign(p, p + size);
    // The magic must be the NUL-terminated text; the padding after it is not checked.
    bool ok = bytes_.size() >= kSkinHeaderSize && std::memcmp(bytes_.data(), kSkinMagic, sizeof kSkinMagic) == 0 &&
              ReadU32(bytes_.data() + 20) == kSkinPackageVersion;
    if (!ok) {
        Close();
        return false;
    }
    open_ = true;
    return true;
}

bool CSkinPackage::LoadFromResource(ModuleHandle module, const wchar_t* type, int id) {
    std::vector<std::uint8_t> bytes;
    if (!skinplat::LoadResourceBytes(module, type, id, bytes) || bytes.empty()) {
        Close();
        return false;
    }
    return LoadFromMemory(bytes.data(), bytes.size());
}

void CSkinPackage::Close() {
    bytes_.clear();
    bytes_.shrink_to_fit();
    open_ = false;
}

std::optional<SkinEntryLocation> CSkinPackage::FindEntry(std::wstring_view name) const {
    return FindEntryBytes(skinplat::ToAnsi(name));
}

std::optional<SkinEntryLocation> CSkinPackage::FindEntryBytes(std::string_view ansiName) const {
    if (!open_) return std::nullopt;
    const std::uint64_t end = bytes_.size();
    std::uint64_t offset = kSkinHeaderSize;
    while (offset < end) {
        if (end - offset < kSkinEntryHeaderSize) return std::nullopt;  // truncated header
        const std::uint8_t* h = bytes_.data() + offset;
        // The field size bounds the scan, so a name that fills its field without a NUL still ends
        // there.
        std::size_t nameLen = 0;
        while (nameLen < kSkinEntryNameSize && h[nameLen] != 0) ++nameLen;
        const std::uint64_t size = ReadU64(h + 104);
        const std::uint64_t dataOffset = offset + kSkinEntryHeaderSize;
        // Names are compared where they lie: a load looks up every image, each
        // lookup walks the entries before it.
        if (std::string_view(reinterpret_cast<const char*>(h), nameLen) == ansiName) {
            // The size is handed back unchecked; OpenEntry compares it with the bytes left before
            // copying.
            SkinEntryLocation loc;
            loc.header.name.assign(reinterpret_cast<const char*>(h), nameLen);
            loc.header.reserved = ReadU32(h + 100);
            loc.header.size = size;
            loc.dataOffset = dataOffset;
            return loc;
        }
        // A size past the end leaves the walk at the end: later names are missing.
        if (size >= end - dataOffset) return std::nullopt;
        // The size is below the bytes left here, so the sum cannot wrap. With end 1000 and data at
        // 400, size 599 moves on to 999, while 600 ended the walk above.
        offset = dataOffset + size;
    }
    return std::nullopt;
}

bool CSkinPackage::OpenEntry(std::wstring_view name, std::vector<std::uint8_t>& out) const {
    out.clear();
    std::optional<SkinEntryLocation> loc = FindEntry(name);
    if (!loc) return false;
    // The subtraction cannot go below zero, because the lookup made sure the entry's whole header
    // fits. Data that ends exactly at the package's end is accepted, and an empty entry gives true
    // with no bytes.
    if (loc->header.size > bytes_.size() - loc->dataOffset) return false;  // runs past the end
    auto first = bytes_.begin() + static_cast<std::ptrdiff_t>(loc->dataOffset);
    out.assign(first, first + static_cast<std::ptrdiff_t>(loc->header.size));
    return true;
}

CSkinPackageWriter::CSkinPackageWriter() {
    bytes_.assign(kSkinHeaderSize, 0);
    std::memcpy(bytes_.data(), kSkinMagic, sizeof kSkinMagic);
    // The reader takes four bytes from offset 20; the other three are already zero, so one byte
    // holds any version up to 255.
    bytes_[20] = static_cast<std::uint8_t>(kSkinPackageVersion);
}

bool CSkinPackageWriter::Add(std::string_view ansiName, const std::vector<std::uint8_t>& data) {
    // A name as long as the field is refused, which leaves at least one zero byte to end it.
    // Duplicates are not refused, and a lookup finds the first.
    if (ansiName.size() >= kSkinEntryNameSize || ansiName.empty()) return false;
    std::size_t start = bytes_.size();
    bytes_.resize(start + kSkinEntryNameSize, 0);
    std::memcpy(bytes_.data() + start, ansiName.data(), ansiName.size());
    PutLe(bytes_, 0, 4);  // reserved
    PutLe(bytes_, data.size(), 8);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    ++count_;
    return true;
}

}  // namespace QuorUI
