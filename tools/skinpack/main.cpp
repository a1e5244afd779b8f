// skinpack: packs a skin folder into the skin package that the executable
// carries as resource "SKIN" 219.
//
//   skinpack --xml quorskin.xml [--parts DIR] --images DIR [--images DIR ...] --out FILE
//   skinpack --xml quorskin.xml [--parts DIR] --texts FILE.cpp
//
// With --texts it writes the language tables instead, as the C++ table of
// runtime/Texts.h: one row per item id with its Chinese (language 2052) and
// English (1033) text, sorted by id, every non-ASCII byte escaped so that no
// compiler's idea of the source encoding matters. A text missing from one
// language is written empty there (the shipped skin's tests catch that).
//
// With --parts, every "*.xml" file of DIR (in name order) is merged into the
// skin before packing. A part's root is <skinpart>; its children named like a
// resource section ("quorimage", "quorfont", "quorcolor", "quorcursor")
// append their children to that section of "quorres"; a "quorlanguage" child
// appends each language's items to the language of the same id; every other
// child (window, frame, menu and scrollbar templates) is appended to the
// root. So each window or control family keeps its looks in a file of its own
// and the package still holds one XML entry.
//
// The package holds the XML first, then one entry per image of the XML's
// "quorimage" section, named by the image's id and read from the file its
// "value" attribute names (looked up in the image folders in order), then
// every GIF animation of the image folders, named by its file name without
// ".gif", in name order. Ids must be ASCII: entry names are matched in the
// ANSI code page at run time. An image drawn at display scales too has an
// entry "<id>@<percent>" for each (kImageScales), read from "<file
// stem>@<percent>.png" beside its file.
#include "ui/skin/SkinPackage.h"
#include "ui/skin/SkinTypes.h"
#include "ui/skin/Utf.h"
#include "ui/skin/XMLAttribute.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace QuorUI;

namespace {

bool ReadAll(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool StartsWith(const std::vector<std::uint8_t>& data, const char* magic, std::size_t n) {
    return data.size() >= n && std::memcmp(data.data(), magic, n) == 0;
}

bool IsAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "skinpack: %s\n", message.c_str());
    return 1;
}

tinyxml2::XMLElement* ChildNamed(tinyxml2::XMLElement* parent, const char* name, const char* id = nullptr) {
    for (tinyxml2::XMLElement* e = parent->FirstChildElement(name); e; e = e->NextSiblingElement(name)) {
        if (id == nullptr || (e->Attribute("id") && std::strcmp(e->Attribute("id"), id) == 0)) return e;
    }
    return nullptr;
}

void AppendCopies(tinyxml2::XMLDocument& doc, tinyxml2::XMLElement* from, tinyxml2::XMLElement* to) {
    for (tinyxml2::XMLNode* n = from->FirstChild(); n; n = n->NextSibling()) {
        to->InsertEndChild(n->DeepClone(&doc));
    }
}

// Merges one part into the skin; false with `error` set when it cannot.
bool MergePart(tinyxml2::XMLDocument& doc, const fs::path& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!ReadAll(path, bytes)) {
        error = "cannot read " + path.string();
        return false;
    }
    tinyxml2::XMLDocument part;
    if (!ParseSkinXml(part, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
        error = path.string() + ": " + part.ErrorStr();
        return false;
    }
    tinyxml2::XMLElement* partRoot = part.RootElement();
    if (partRoot == nullptr || std::strcmp(partRoot->Name(), "skinpart") != 0) {
        error = path.string() + ": the root element must be <skinpart>";
        return false;
    }
    tinyxml2::XMLElement* root = doc.RootElement();
    tinyxml2::XMLElement* res = root ? ChildNamed(root, "quorres") : nullptr;
    if (res == nullptr) {
        error = "the skin has no quorres section";
        return false;
    }
    for (tinyxml2::XMLElement* e = partRoot->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string name = e->Name();
        if (name == "quorimage" || name == "quorfont" || name == "quorcolor" || name == "quorcursor") {
            tinyxml2::XMLElement* section = ChildNamed(res, name.c_str());
            if (section == nullptr) section = res->InsertNewChildElement(name.c_str());
            AppendCopies(doc, e, section);
        } else if (name == "quorlanguage") {
            tinyxml2::XMLElement* languages = ChildNamed(res, "quorlanguage");
            if (languages == nullptr) languages = res->InsertNewChildElement("quorlanguage");
            for (tinyxml2::XMLElement* l = e->FirstChildElement("language"); l; l = l->NextSiblingElement("language")) {
                tinyxml2::XMLElement* target = ChildNamed(languages, "language", l->Attribute("id"));
                if (target == nullptr) {
                    languages->InsertEndChild(l->DeepClone(&doc));
                } else {
                    AppendCopies(doc, l, target);
                }
            }
        } else {
            root->InsertEndChild(e->DeepClone(&doc));
        }
    }
    return true;
}

// A C++ narrow string literal holding `text`'s bytes exactly.
std::string CppLiteral(std::string_view text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += ch;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + "\"";
}

// Writes the merged skin's language tables as runtime/Texts.h's table.
int WriteTexts(tinyxml2::XMLDocument& doc, const fs::path& outPath) {
    tinyxml2::XMLElement* res = doc.RootElement() ? ChildNamed(doc.RootElement(), "quorres") : nullptr;
    tinyxml2::XMLElement* languages = res ? ChildNamed(res, "quorlanguage") : nullptr;
    if (languages == nullptr) return Fail("the skin has no language tables");
    std::map<std::string, std::pair<std::string, std::string>> rows;  // id -> Chinese, English
    for (const char* id : {"2052", "1033"}) {
        tinyxml2::XMLElement* language = ChildNamed(languages, "language", id);
        if (language == nullptr) return Fail(std::string("the skin has no language ") + id);
        for (tinyxml2::XMLElement* item = language->FirstChildElement(); item; item = item->NextSiblingElement()) {
            const char* key = item->Attribute("id");
            const char* value = item->Attribute("value");
            if (key == nullptr || !IsAscii(key)) return Fail("a text id must be ASCII");
            auto& row = rows[key];
            std::string& text = std::strcmp(id, "2052") == 0 ? row.first : row.second;
            if (text.empty()) text = value ? value : "";  // the first text of an id wins, as at run time
        }
    }
    std::string cpp =
        "// Generated by skinpack --texts from the skin's language tables; edit those.\n"
        "#include \"runtime/Texts.h\"\n\nnamespace texts {\nnamespace {\nconst Row kRows[] = {\n";
    for (const auto& [key, text] : rows) {
        cpp += "    {" + CppLiteral(key) + ", " + CppLiteral(text.first) + ", " + CppLiteral(text.second) + "},\n";
    }
    cpp +=
        "};\n}  // namespace\n\nconst Row* tableBegin() {\n    return kRows;\n}\nconst Row* tableEnd() {\n"
        "    return kRows + sizeof kRows / sizeof kRows[0];\n}\n\n}  // namespace texts\n";
    // Written only when changed, so that a skin edit elsewhere rebuilds no program.
    std::vector<std::uint8_t> old;
    if (ReadAll(outPath, old) && std::string(old.begin(), old.end()) == cpp) return 0;
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << cpp;
    if (!out) return Fail("cannot write " + outPath.string());
    std::printf("skinpack: %zu texts\n", rows.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path xmlPath, outPath, partsDir, textsPath;
    std::vector<fs::path> imageDirs;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return Fail("missing value after " + arg);
        if (arg == "--xml") {
            xmlPath = argv[++i];
        } else if (arg == "--images") {
            imageDirs.emplace_back(argv[++i]);
        } else if (arg == "--parts") {
            partsDir = argv[++i];
        } else if (arg == "--out") {
            outPath = argv[++i];
        } else if (arg == "--texts") {
            textsPath = argv[++i];
        } else {
            return Fail("unknown option " + arg);
        }
    }
    if (xmlPath.empty() || (outPath.empty() == textsPath.empty())) {
        return Fail(
            "usage: skinpack --xml FILE [--parts DIR] (--images DIR [--images DIR ...] --out FILE | --texts FILE)");
    }

    std::vector<std::uint8_t> xml;
    if (!ReadAll(xmlPath, xml)) return Fail("cannot read " + xmlPath.string());
    tinyxml2::XMLDocument doc;
    if (!ParseSkinXml(doc, std::string_view(reinterpret_cast<const char*>(xml.data()), xml.size()))) {
        return Fail(xmlPath.string() + ": " + doc.ErrorStr());
    }

    if (!partsDir.empty()) {
        std::vector<fs::path> parts;
        std::error_code ec;
        for (const fs::directory_entry& f : fs::directory_iterator(partsDir, ec)) {
            if (f.is_regular_file() && f.path().extension() == ".xml") parts.push_back(f.path());
        }
        std::sort(parts.begin(), parts.end());
        for (const fs::path& part : parts) {
            std::string error;
            if (!MergePart(doc, part, error)) return Fail(error);
        }
    }

    if (!textsPath.empty()) return WriteTexts(doc, textsPath);

    // Every window template goes into an entry of its own, which a program
    // parses only when it builds that window; the document keeps a stub with
    // the template's id and name (SkinPackage.h). The rest is printed without
    // indentation: the program parses it whole at every start.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> windowParts;
    if (tinyxml2::XMLElement* root = doc.RootElement()) {
        for (tinyxml2::XMLElement* e = root->FirstChildElement("quorwnd"); e != nullptr;) {
            tinyxml2::XMLElement* next = e->NextSiblingElement("quorwnd");
            const std::string name = kSkinWindowEntryPrefix + std::to_string(windowParts.size());
            tinyxml2::XMLPrinter part(nullptr, /*compact=*/true);
            e->Accept(&part);
            windowParts.emplace_back(name, std::vector<std::uint8_t>(part.CStr(), part.CStr() + part.CStrSize() - 1));
            tinyxml2::XMLElement* stub = doc.NewElement("quorwnd");
            for (const char* key : {"id", "name"}) {
                if (const char* value = e->Attribute(key)) stub->SetAttribute(key, value);
            }
            stub->SetAttribute(kSkinPartAttribute, name.c_str());
            root->InsertAfterChild(e, stub);
            root->DeleteChild(e);
            e = next;
        }
    }
    tinyxml2::XMLPrinter printer(nullptr, /*compact=*/true);
    doc.Print(&printer);
    xml.assign(printer.CStr(), printer.CStr() + printer.CStrSize() - 1);

    CSkinPackageWriter writer;
    writer.Add("!@#123quorskin.xml", xml);

    tinyxml2::XMLElement* res = doc.RootElement() ? doc.RootElement()->FirstChildElement("quorres") : nullptr;
    tinyxml2::XMLElement* images = res ? res->FirstChildElement("quorimage") : nullptr;
    std::set<std::string> ids;
    std::size_t pngs = 0;
    std::size_t scales = 0;
    for (tinyxml2::XMLElement* e = images ? images->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
        CXMLAttribute reader(e);
        std::string id = WideToUtf8(reader.GetString(L"id"));
        std::string file = WideToUtf8(reader.GetString(L"value"));
        if (id.empty() || !IsAscii(id)) return Fail("image id \"" + id + "\" must be non-empty ASCII");
        if (!ids.insert(id).second) return Fail("image id \"" + id + "\" appears twice");
        std::vector<std::uint8_t> data;
        bool found = false;
        for (const fs::path& dir : imageDirs) {
            if (ReadAll(dir / file, data)) {
                found = true;
                break;
            }
        }
        if (!found) return Fail("image \"" + id + "\": file \"" + file + "\" not found");
        if (!StartsWith(data, "\x89PNG\r\n\x1a\n", 8)) return Fail("image \"" + id + "\": " + file + " is not a PNG");
        if (!writer.Add(id, data)) return Fail("image id \"" + id + "\" is too long");
        ++pngs;
        // The same image drawn at display scales: "<file stem>@<percent>.png"
        // beside it, packed as "<id>@<percent>".
        const fs::path stem = fs::path(file).replace_extension();
        for (int percent : kImageScales) {
            const std::string suffix = "@" + std::to_string(percent);
            for (const fs::path& dir : imageDirs) {
                std::vector<std::uint8_t> scaled;
                if (!ReadAll(dir / (stem.string() + suffix + ".png"), scaled)) continue;
                if (!StartsWith(scaled, "\x89PNG\r\n\x1a\n", 8)) return Fail(file + suffix + " is not a PNG");
                if (!ids.insert(id + suffix).second || !writer.Add(id + suffix, scaled)) {
                    return Fail("image id \"" + id + suffix + "\" clashes or is too long");
                }
                ++scales;
                break;
            }
        }
    }

    std::vector<fs::path> gifs;
    for (const fs::path& dir : imageDirs) {
        std::error_code ec;
        for (const fs::directory_entry& f : fs::directory_iterator(dir, ec)) {
            if (f.is_regular_file() && f.path().extension() == ".gif") gifs.push_back(f.path());
        }
    }
    std::sort(gifs.begin(), gifs.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    for (const fs::path& gif : gifs) {
        std::string name = gif.stem().string();
        if (!ids.insert(name).second) return Fail("animation \"" + name + "\" clashes with another entry");
        std::vector<std::uint8_t> data;
        if (!ReadAll(gif, data) || !StartsWith(data, "GIF8", 4)) return Fail(gif.string() + " is not a GIF");
        if (!IsAscii(name) || !writer.Add(name, data)) return Fail("bad animation name \"" + name + "\"");
    }

    // Last: images are looked up at every start, templates once each.
    for (const auto& [name, data] : windowParts) {
        if (!ids.insert(name).second) return Fail("image id \"" + name + "\" clashes with a window template's entry");
        writer.Add(name, data);
    }

    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    const std::vector<std::uint8_t>& bytes = writer.Bytes();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return Fail("cannot write " + outPath.string());
    std::printf("skinpack: %zu entries (%zu images, %zu at other scales, %zu animations), %zu bytes\n",
                writer.EntryCount(), pngs, scales, gifs.size(), bytes.size());
    return 0;
}
