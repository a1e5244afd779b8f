// The skin package reader on arbitrary bytes: a package that passes the
// header check must answer every entry search without reading outside its
// data; an entry opens exactly when its data is all there, and then holds
// the size its header gives.
#include "ui/skin/SkinPackage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuorUI::CSkinPackage package;
    if (!package.LoadFromMemory(data, size)) return 0;
    // The XML's name, an image's, and the first entry's own name (whatever
    // the input put there, cut at its first NUL).
    std::vector<std::string> names = {"!@#123quorskin.xml", "btn_normal", ""};
    if (size > QuorUI::kSkinHeaderSize) {
        const char* first = reinterpret_cast<const char*>(data) + QuorUI::kSkinHeaderSize;
        std::size_t n = 0;
        while (n < QuorUI::kSkinEntryNameSize && QuorUI::kSkinHeaderSize + n < size && first[n]) ++n;
        names.emplace_back(first, n);
    }
    for (const std::string& name : names) {
        const auto found = package.FindEntryBytes(name);
        if (!found) continue;
        if (found->header.name != name) std::abort();
        // Its header lies inside the package; its data may run past the end
        // (then it cannot be opened).
        if (found->dataOffset > package.Size()) std::abort();
        const bool whole = found->header.size <= package.Size() - found->dataOffset;
        // The wide lookup converts to the code page: ASCII names are the same there.
        bool ascii = true;
        for (unsigned char c : name) ascii &= c < 0x80;
        std::vector<std::uint8_t> bytes;
        if (!ascii) continue;
        const bool opened = package.OpenEntry(std::wstring(name.begin(), name.end()), bytes);
        if (opened != whole || (opened && bytes.size() != found->header.size)) std::abort();
    }
    return 0;
}
