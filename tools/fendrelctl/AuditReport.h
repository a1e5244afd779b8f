// The audit report of fendrelctl's runs over many appliances (the network
// batch, provisioning): one row per appliance, rewritten as a whole (a new
// file renamed over the old) after every row, so that a run that ends midway
// leaves its rows so far. Progress goes to the terminal one line a row;
// --csv and --json print the rows at the end instead.
//
//     CsvReport report(o, path, header, jsonKeys, lineOf);
//     if (const auto rc = startReport(report, typed, path)) return *rc;
//     report.add(cells);  // per appliance; report.failed() when a row could not be written
//     report.printFinal();
#pragma once

#include "runtime/SysFile.h"
#include "tools/fendrelctl/Commands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ctl {

class CsvReport {
public:
    using LineOf = std::function<std::string(const std::vector<std::string>&)>;
    // `path` empty: no report file.
    CsvReport(const CommonOptions& o, const std::string& path, std::vector<std::string> header,
              std::vector<std::string> jsonKeys, LineOf lineOf)
        : o_(o), path_(path), header_(std::move(header)), keys_(std::move(jsonKeys)), lineOf_(std::move(lineOf)) {}

    // Creates the report file, which must not exist, with its header only.
    sys::OutFile::Result start();

    void add(std::vector<std::string> cells);
    // Row `index` settled later (a box read back after others were written):
    // replaced in place, its line printed again.
    void set(std::size_t index, std::vector<std::string> cells);
    std::size_t size() const { return rows_.size(); }

    bool failed() const { return failed_; }

    void printFinal() const;

private:
    std::vector<std::vector<std::string>> table() const;  // the header, then the rows
    std::string text() const;
    bool write() const;

    const CommonOptions& o_;
    std::string path_;
    std::vector<std::string> header_, keys_;
    LineOf lineOf_;
    std::vector<std::vector<std::string>> rows_;
    bool failed_ = false;
};

// The report must be a new file: replacing an old one would lose the rows of
// the batch that wrote it, and a list named as the report every pair the list
// holds. Checked in a dry run too, which shows what the batch would do; but a
// dry run changes no file, the report included. Returns the exit code when
// the command must end here.
std::optional<int> startReport(CsvReport& report, const std::string& typed, const std::string& path,
                               const std::string& listFile = {});

}  // namespace ctl
