// The program's texts for the windows, wide: runtime/Texts.h in the language
// the application chose at start-up. Header-only, so that the window-free
// rules of the dialogs use it in the native build too.
//
//     SetText(Tr("sn_wrong"));
//     SetText(Tr("search_failed", {{"reason", reason}}));   // "{reason}" in both tables
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Texts.h"
#include "ui/skin/Utf.h"

namespace fendrel {

inline std::wstring Tr(std::string_view key) {
    return QuorUI::Utf8ToWide(texts::tr(key));
}

inline std::wstring Tr(std::string_view key,
                       std::initializer_list<std::pair<std::string_view, std::wstring_view>> args) {
    std::vector<std::string> values;
    for (const auto& arg : args) values.push_back(QuorUI::WideToUtf8(arg.second));
    std::vector<texts::Arg> utf8;
    std::size_t i = 0;
    for (const auto& arg : args) utf8.emplace_back(arg.first, values[i++]);
    return QuorUI::Utf8ToWide(texts::fill(texts::tr(key), utf8));
}

}  // namespace fendrel
