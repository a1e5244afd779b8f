// The skin loader on arbitrary skin XML, packed as the package's XML entry:
// the document parse, every resource section and the language choice. No
// control factory, so no image is decoded. Whatever loads, text references
// resolve and the manager unloads cleanly.
#include "ui/skin/SkinManager.h"
#include "ui/skin/SkinPackage.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuorUI::CSkinPackageWriter writer;
    if (!writer.Add("!@#123quorskin.xml", std::vector<std::uint8_t>(data, data + size))) std::abort();
    QuorUI::CSkinManager manager;
    // The load says whether the package gave a skin; XML that is not one is
    // refused, and the manager still unloads cleanly.
    if (!manager.LoadFromMemory(writer.Bytes().data(), writer.Bytes().size())) {
        manager.Unload();
        if (manager.IsLoaded()) std::abort();
        return 0;
    }
    for (const auto& [name, language] : manager.GetLanguages()) {
        for (const auto& [id, text] : language.items) (void)manager.ResolveText(L"@" + id);
    }
    if (manager.ResolveText(L"@@x") != L"@x") std::abort();
    if (!manager.ResolveText(L"@").empty()) std::abort();
    (void)manager.ParseColor(L"white");
    manager.Unload();
    if (manager.IsLoaded()) std::abort();
    return 0;
}
