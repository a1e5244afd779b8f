// The process-wide log written to a file of its own for the life of one
// test, and read back: a test that wants to see what was logged.
//
//     testsupport::LogCapture log("EngineBarrier");
//     ...
//     EXPECT_NE(log.Text().find("unexpected exception in"), std::string::npos);
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "runtime/Log.h"

namespace testsupport {

class LogCapture {
public:
    explicit LogCapture(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / ("fendrel-log-" + name)) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        std::filesystem::create_directories(folder_, ignored);
        theLogger.Close();
        theLogger.SetDirectory(folder_.string());
        opened_ = theLogger.Open(name);
    }
    ~LogCapture() {
        theLogger.Close();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Opened() const { return opened_; }
    // Everything written so far.
    std::string Text() const {
        std::ifstream in(theLogger.CurrentPath(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool Holds(const std::string& part) const { return Text().find(part) != std::string::npos; }

private:
    std::filesystem::path folder_;
    bool opened_ = false;
};

}  // namespace testsupport
