// Log throughput: lines per second through the process-wide log's class,
// one and four threads, beside spdlog's file sink flushed after every line.
// Both write the same line text, and both hand every line to the system
// (one write call) before the logging call returns. Files go to a fresh
// folder under the temporary directory ($TMPDIR or /tmp), removed at the end.
#include "runtime/Log.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/basic_file_sink.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A typical job line: "2026-12-15 10:00:00.123<TAB>- Info  -<TAB>job 17:
// set-network on AC:23:3F:01:02:03 finished, code 0<CR><LF>" (about 93 bytes).
constexpr const char* kMac = "AC:23:3F:01:02:03";

flogger* ours = nullptr;
std::shared_ptr<spdlog::logger> theirs;

void BM_Fendrel(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        ours->Print(LogLevel::Info, "job %d: set-network on %s finished, code %d", i++ & 0xff, kMac, 0);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("lines");
}

void BM_Spdlog(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        theirs->info("job {}: set-network on {} finished, code {}", i++ & 0xff, kMac, 0);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("lines");
}

BENCHMARK(BM_Fendrel)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_Spdlog)->Threads(1)->Threads(4)->UseRealTime();

std::uintmax_t bytesUnder(const fs::path& dir) {
    std::uintmax_t total = 0;
    for (const auto& e : fs::directory_iterator(dir)) total += e.file_size();
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (fs::temp_directory_path() / "fendrel-log-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("log-bench: mkdtemp");
        return 1;
    }
    const fs::path root = pattern;
    fs::create_directory(root / "ours");
    fs::create_directory(root / "spdlog");

    ours = new flogger();
    ours->SetDirectory((root / "ours").string());
    if (!ours->Open("Fendrel")) {
        std::fprintf(stderr, "log-bench: cannot open a log file in %s\n", root.c_str());
        return 1;
    }

    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>((root / "spdlog" / "spdlog.log").string(), true);
    theirs = std::make_shared<spdlog::logger>("bench", sink);
    theirs->set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "%Y-%m-%d %H:%M:%S.%e\t- Info  -\t%v", spdlog::pattern_time_type::local, "\r\n"));
    theirs->flush_on(spdlog::level::trace);  // every line

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    ours->Close();
    delete ours;
    theirs.reset();
    std::printf("written: ours %ju bytes, spdlog %ju bytes (under %s, now removed)\n", bytesUnder(root / "ours"),
                bytesUnder(root / "spdlog"), root.c_str());
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
