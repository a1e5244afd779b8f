// The program's words in the language its user reads. Every text lives in the
// skin's language tables (skin/quorskin.xml and the quorlanguage sections of
// skin/parts/*.xml); the build copies both tables into each program
// (`skinpack --texts`), so the device layer, fendrelctl and the windows read
// the same words, and fendrelctl needs no skin.
//
//     texts::select(texts::choose(ini.Text("MAIN", "LANGUAGE"), texts::systemLanguageIsChinese()));
//     texts::tr("sn_wrong");                          // "设备SN码错误！" or "Wrong SN."
//     texts::format("reset_done", {{"sn", sn}});      // "{sn}" in the text takes the argument
//
// A format names its arguments ("{sn}", "{n}"), so each language puts them
// where its sentence needs them; both tables hold the same keys and every
// format the same arguments (a native test checks the shipped tables).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace texts {

enum class Language { Chinese, English };

// One text in both languages (UTF-8), as the build generated them, sorted by key.
struct Row {
    const char* key;
    const char* chinese;
    const char* english;
};
const Row* tableBegin();
const Row* tableEnd();

// What config.ini's [MAIN] LANGUAGE or fendrelctl's --lang asks for:
// "zh-CN" (also "zh", "zh_CN", "chs") or "en" (also "en-US", "english"),
// case-insensitive. Nothing for "auto", empty and any other value.
std::optional<Language> parseChoice(std::string_view text);
// The asked-for language, else the system's: Chinese on a Chinese system,
// English on every other.
Language choose(std::string_view configured, bool systemIsChinese);
// Whether the user's UI language is Chinese (Windows: the user's UI
// language; elsewhere LC_ALL, LC_MESSAGES, LANG, the first one set).
bool systemLanguageIsChinese();
// For a posix locale name ("zh_CN.UTF-8", "en_US", "C").
bool localeNameIsChinese(std::string_view locale);

// The language tr() reads; Chinese until a program selects another.
void select(Language language);
Language current();
// "zh-CN" or "en": the code config.ini and --lang take.
const char* code(Language language);

// The text of `key` in the current language; the key itself when the table
// has no such text (a mistake the shipped tables cannot make: see above).
std::string tr(std::string_view key);
std::string tr(std::string_view key, Language language);

using Arg = std::pair<std::string_view, std::string_view>;
// tr(key) with every "{name}" replaced by its argument; "{{" is a "{".
std::string format(std::string_view key, std::initializer_list<Arg> args);
// The same on a text.
std::string fill(std::string_view pattern, std::initializer_list<Arg> args);
std::string fill(std::string_view pattern, const std::vector<Arg>& args);
// The argument names of a text, in order of appearance.
std::vector<std::string> argumentsOf(std::string_view pattern);

}  // namespace texts
