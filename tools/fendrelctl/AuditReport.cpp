#include "tools/fendrelctl/AuditReport.h"

#include "runtime/Console.h"
#include "runtime/Csv.h"
#include "runtime/Texts.h"
#include "tools/fendrelctl/CommandSupport.h"
#include "tools/fendrelctl/OutsideText.h"

#include <json/json.h>

#include <filesystem>
#include <iostream>

namespace ctl {

namespace {

// A file path typed in UTF-8, for std::filesystem (which would read a narrow
// string in the ANSI code page on Windows).
std::filesystem::path utf8Path(const std::string& path) {
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// Whether two paths name the same file, by their canonical forms ("./list.csv"
// and "list.csv", a path through a symbolic link); a path that does not
// exist yet is canonical up to its last existing folder.
bool samePath(const std::string& a, const std::string& b) {
    std::error_code errorA, errorB;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(utf8Path(a), errorA);
    const std::filesystem::path canonicalB = std::filesystem::weakly_canonical(utf8Path(b), errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

}  // namespace

sys::OutFile::Result CsvReport::start() {
    if (path_.empty()) return sys::OutFile::Result::Created;
    sys::OutFile file;
    const sys::OutFile::Result created = file.createNew(path_);
    if (created != sys::OutFile::Result::Created) return created;
    const std::string header = text();
    if (file.write(header.data(), header.size())) return created;
    file.close();
    sys::removeFile(path_);
    return sys::OutFile::Result::Failed;
}

void CsvReport::add(std::vector<std::string> cells) {
    // The cells hold what appliances and list files said.
    if (!o_.csv && !o_.json) std::cout << terminalText(lineOf_(cells)) << "\n" << std::flush;
    rows_.push_back(std::move(cells));
    if (!path_.empty() && !write()) failed_ = true;
}

void CsvReport::set(std::size_t index, std::vector<std::string> cells) {
    if (index >= rows_.size()) return add(std::move(cells));
    if (!o_.csv && !o_.json) std::cout << terminalText(lineOf_(cells)) << "\n" << std::flush;
    rows_[index] = std::move(cells);
    if (!path_.empty() && !write()) failed_ = true;
}

void CsvReport::printFinal() const {
    if (o_.csv) {
        std::cout << csvOutput(table(), sys::standardOutputIsTerminal());
    } else if (o_.json) {
        Json::Value arr(Json::arrayValue);
        for (const std::vector<std::string>& cells : rows_) {
            Json::Value v;
            for (std::size_t i = 0; i < cells.size() && i < keys_.size(); ++i) v[keys_[i]] = cells[i];
            arr.append(v);
        }
        printJson(arr);
    }
    std::cout.flush();
}

std::vector<std::vector<std::string>> CsvReport::table() const {
    std::vector<std::vector<std::string>> all{header_};
    all.insert(all.end(), rows_.begin(), rows_.end());
    return all;
}

std::string CsvReport::text() const {
    return csvText(table());
}

bool CsvReport::write() const {
    return sys::replaceFile(path_, text());
}

std::optional<int> startReport(CsvReport& report, const std::string& typed, const std::string& path,
                               const std::string& listFile) {
    const std::string exists = texts::format("ctl_report_exists", {{"file", typed}});
    if (!typed.empty() && !listFile.empty() && samePath(listFile, path))
        return usage(texts::format("ctl_report_is_list", {{"file", typed}}));
    if (!typed.empty() && sys::fileExists(path)) return usage(exists);
    switch (report.start()) {
        case sys::OutFile::Result::Created:
            return std::nullopt;
        case sys::OutFile::Result::Exists:  // made since the check
            return usage(exists);
        case sys::OutFile::Result::Failed:
            break;
    }
    return usage(texts::format("ctl_report_uncreatable", {{"file", typed}}));
}

}  // namespace ctl
