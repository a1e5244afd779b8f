// The log's configuration on arbitrary config.ini text: whatever the file
// holds, the file size limit is a whole number of megabytes that fits the
// 32-bit byte count, and the log still writes a line.
#include "runtime/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/fendrel-config-fuzz-" + std::to_string(getpid()) + ".ini";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    filelog log;
    if (!log.Configure(path)) std::abort();  // the file is there and readable
    const int bytes = log.MaxFileSize();
    if (bytes <= 0 || bytes % (1024 * 1024) != 0) std::abort();
    // No file is open: the line would go to standard output; switch that off.
    log.SetEnabled(false);
    if (!log.Print(LogLevel::Error, "fuzz %d", log.Mask())) std::abort();
    return 0;
}
