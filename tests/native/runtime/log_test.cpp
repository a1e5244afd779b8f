// The rotating log: configuration, line format, filtering, rotation,
// retention, failure handling and concurrent writers.
#include "runtime/Log.h"
#include "runtime/SysFile.h"
#include "runtime/SysThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Constructed during static initialisation of this file: the process-wide
// logger must already exist (and be configured) by then.
const int maskSeenAtStartup = theLogger.Mask();

// Copies the UTF-8 bytes into a plain string, the form in which paths are handed to the logger.
std::string utf8(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Going through a u8string makes the path constructor read the bytes as UTF-8 instead of the
// platform's narrow encoding.
fs::path pathOf(const std::string& s) {
    return fs::path(std::u8string(s.begin(), s.end()));
}

std::string readAll(const fs::path& p) {
    // Binary mode keeps each CR LF as it was written, which linesOf depends on. A file that cannot
    // be opened reads as empty text.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines without their CR LF; fails the test on a line that lacks one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // For "a\r\nb\r\n" the start moves from 0 to 3 to 6, the size of the text, so the final
        // line break adds no empty line.
        const auto end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // Records the failure without leaving the function, so the complete lines found so far
            // are still returned.
            ADD_FAILURE() << "unterminated line: " << text.substr(start, 80);
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The message part of a line (after the time stamp and the level tag).
std::string messageOf(const std::string& line) {
    // The inner search finds the first tab and the outer one the second; tabs after that belong to
    // the message. With no tab at all, npos + 1 wraps to 0, the outer search fails too and the
    // result is empty.
    const auto tab = line.find('\t', line.find('\t') + 1);
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

// A logger whose file writes can be made to fail, and whose marker file is
// the test's own.
class TestLog : public filelog {
public:
    using filelog::SetMarkerPath;
    // How many of the coming writes to refuse; each refusal lowers it by one, after which writes
    // reach the real file again.
    std::atomic<int> failNextWrites{0};
    std::atomic<int> writeCalls{0};

protected:
    bool WriteToFile(std::string_view data) override {
        // Counted before the decision to refuse, so failed attempts are included in the number the
        // tests compare.
        ++writeCalls;
        if (failNextWrites.load() > 0) {
            --failNextWrites;
            return false;
        }
        return filelog::WriteToFile(data);
    }
};

// Gives each test its own folder and its own logger, so no test sees files or settings left by
// another.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        // The random numbers keep test processes that run at the same time out of each other's
        // folders.
        root_ = fs::temp_directory_path() / ("fendrel-log-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(root_);
        // Only the root folder is created here; the log folder is left for Open to create.
        logDir_ = root_ / "logs";
        log_.SetDirectory(utf8(logDir_));
        // Nothing creates this file, so lines start with the time stamp unless a test sets another
        // marker path.
        log_.SetMarkerPath(utf8(root_ / "no-marker"));
    }
    void TearDown() override {
        // Windows does not normally delete a file that is still open, so the log is closed before
        // its folder is removed. The error code overload keeps a failed cleanup from throwing.
        log_.Close();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string writeIni(const std::string& text) {
        const fs::path p = root_ / "config.ini";
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before Configure reads it. A later call replaces the earlier content.
        std::ofstream(p, std::ios::binary) << text;
        return utf8(p);
    }

    void configure(const std::string& loggerSection) {
        ASSERT_TRUE(log_.Configure(writeIni("[LOGGER]\n" + loggerSection + "\n")));
    }

    // Log files, oldest name first.
    std::vector<fs::path> logFiles() const {
        std::vector<fs::path> files;
        // Iterating a missing folder would throw; here it simply counts as no files, which is what
        // tests without an opened log expect.
        if (!fs::exists(logDir_)) return files;
        for (const auto& e : fs::directory_iterator(logDir_)) files.push_back(e.path());
        // Directory order is unspecified, but the names hold time stamps, so sorting by name puts
        // them in order of age. Of two files from the same second the plain name comes first,
        // because '.' sorts before the '_' of the suffix.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::string onlyFileText() {
        const auto files = logFiles();
        // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
        // recorded and the empty case is handled below.
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? std::string() : readAll(files.front());
    }

    fs::path root_;
    fs::path logDir_;
    TestLog log_;
};

TEST_F(LogTest, LinesCarryTimeLevelTagAndMessage) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(utf8(files[0].filename()), std::regex(R"(Fendrel\.\d{8}-\d{6}\.log)")))
        << files[0].filename();

    struct Row {
        LogLevel level;
        const char* tag;
    };
    // The values 3 and 16 have no tag of their own; their lines must still be written, under the
    // placeholder tag.
    const Row rows[] = {{LogLevel::Info, "- Info  -"},           {LogLevel::Warning, "+Warning+"},
                        {LogLevel::Error, "* Error *"},          {LogLevel::Debug, "= Debug ="},
                        {static_cast<LogLevel>(3), "?unknown?"}, {static_cast<LogLevel>(16), "?unknown?"}};
    for (const Row& r : rows) EXPECT_TRUE(log_.Print(r.level, "load %s %d", "ui", 7));

    const auto lines = linesOf(readAll(files[0]));
    ASSERT_EQ(lines.size(), std::size(rows));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The tags contain ?, * and +, which are operators in a regular expression, so each gets a
        // backslash first: "* Error *" is matched as "\* Error \*".
        const std::string expected = std::string(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\t)") +
                                     std::regex_replace(rows[i].tag, std::regex(R"([?*+])"), R"(\$&)") + "\tload ui 7";
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected))) << lines[i];
    }
}

TEST_F(LogTest, MaskSelectsLevels) {
    struct Row {
        const char* mask;
        std::vector<std::string> written;
    };
    // The mask is a set of bits, one for each level: 5 is 4 + 1 and lets two levels through, 0x0A
    // is 8 + 2 and lets the other two through, and -1 has every bit set.
    const Row rows[] = {{"5", {"info", "error"}},
                        {"0", {}},
                        {"0x0A", {"warning", "debug"}},
                        {"-1", {"info", "warning", "error", "debug"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mask);
        configure(std::string("MASK=") + r.mask);
        ASSERT_TRUE(log_.Open("Fendrel"));
        log_.Print(LogLevel::Info, "info");
        log_.Print(LogLevel::Warning, "warning");
        log_.Print(LogLevel::Error, "error");
        log_.Print(LogLevel::Debug, "debug");
        // Taken while the log is still open, because each round adds a file to the same folder and
        // only the path tells which one belongs to this row.
        const std::string path = log_.CurrentPath();
        log_.Close();
        std::vector<std::string> messages;
        for (const auto& line : linesOf(readAll(pathOf(path)))) messages.push_back(messageOf(line));
        EXPECT_EQ(messages, r.written);
    }
}

TEST_F(LogTest, ConfigurationValues) {
    constexpr int MiB = 1024 * 1024;
    struct Row {
        std::string ini;
        int maxFileSize;
        int mask;
        std::string directory;  // empty: unchanged
    };
    // These 63 characters are still read as a number, 5; one more leading zero, as in a later row,
    // makes the value too long and the default stays.
    const std::string sixtyThree = std::string(62, '0') + "5";
    // MAXSIZE counts in MiB. A value that is malformed or out of range is dropped as a whole and
    // leaves the default of 16 MiB or -1: "2M" is not read as 2. The largest case, 2048 MiB, is
    // 2^31 bytes, one more than a 32-bit int can hold.
    const Row rows[] = {
        {"[LOGGER]\nMAXSIZE=0x2\n", 2 * MiB, -1, ""},
        {"[LOGGER]\nMAXSIZE=2M\n", 16 * MiB, -1, ""},
        {"[LOGGER]\nMAXSIZE=3\nMASK=0X5\n", 3 * MiB, 5, ""},
        {"[LOGGER]\nMAXSIZE=0x\nMASK=12abc\n", 16 * MiB, -1, ""},
        {"[LOGGER]\nMAXSIZE=0\n", 16 * MiB, -1, ""},     // would rotate after every line
        {"[LOGGER]\nMAXSIZE=-4\n", 16 * MiB, -1, ""},    // likewise
        {"[LOGGER]\nMAXSIZE=2048\n", 16 * MiB, -1, ""},  // bytes beyond 32 bits
        {"[LOGGER]\nMASK=0xFFFFFFFF\n", 16 * MiB, -1, ""},
        {"[LOGGER]\nMASK=" + sixtyThree + "\n", 16 * MiB, 5, ""},
        {"[LOGGER]\nMASK=0" + sixtyThree + "\n", 16 * MiB, -1, ""},  // 64 characters
        {"[logger]\nmask = 4\nMaxSize = 7\n", 7 * MiB, 4, ""},
        {"[LOGGER]\nPATH=elsewhere\n", 16 * MiB, -1, "elsewhere"},
        {"[LOGGER]\nPATH=\n", 16 * MiB, -1, ""},  // empty keeps the folder
        {"[OTHER]\nMASK=1\n", 16 * MiB, -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ini);
        // A new logger for each row, so that a refused value shows the default and not the setting
        // of the row before.
        TestLog log;
        log.SetDirectory("before");
        ASSERT_TRUE(log.Configure(writeIni(r.ini)));
        EXPECT_EQ(log.MaxFileSize(), r.maxFileSize);
        EXPECT_EQ(log.Mask(), r.mask);
        EXPECT_EQ(log.Directory(), r.directory.empty() ? "before" : r.directory);
    }

    // A missing file changes nothing.
    TestLog log;
    // Sets values that differ from the defaults first, so that a failed Configure which reset them
    // would be noticed.
    ASSERT_TRUE(log.Configure(writeIni("[LOGGER]\nMASK=2\nMAXSIZE=5\n")));
    EXPECT_FALSE(log.Configure(utf8(root_ / "absent.ini")));
    EXPECT_EQ(log.Mask(), 2);
    EXPECT_EQ(log.MaxFileSize(), 5 * MiB);
}

TEST_F(LogTest, SlowMessageThreshold) {
    // Zero means off, and it is also the result of each refused value: negative, above 60000 or
    // followed by a unit. Hexadecimal is accepted, so 0x20 gives 2 * 16 = 32.
    const struct {
        const char* ini;
        int ms;
    } rows[] = {
        {"[LOGGER]\nMASK=1\n", 0},  // off by default
        {"[LOGGER]\nSLOWMSG=50\n", 50},  {"[logger]\nSlowMsg = 0x20\n", 32}, {"[LOGGER]\nSLOWMSG=0\n", 0},
        {"[LOGGER]\nSLOWMSG=-5\n", 0},   {"[LOGGER]\nSLOWMSG=60001\n", 0},  // past a minute: a typo, not a wish
        {"[LOGGER]\nSLOWMSG=50ms\n", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ini);
        TestLog log;
        ASSERT_TRUE(log.Configure(writeIni(r.ini)));
        EXPECT_EQ(log.SlowMessageMs(), r.ms);
    }
}

TEST_F(LogTest, LongMessageIsCutAndStillEndsTheLine) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    const std::string longText(20000, 'x');
    EXPECT_TRUE(log_.Print(LogLevel::Info, "%s", longText.c_str()));
    // Exactly as long as the limit, so nothing may be cut; the line after it shows that the next
    // message starts on its own line.
    EXPECT_TRUE(log_.Print(LogLevel::Info, "%s", std::string(filelog::kMessageLimit, 'y').c_str()));
    EXPECT_TRUE(log_.Print(LogLevel::Info, "after"));
    const auto lines = linesOf(onlyFileText());
    ASSERT_EQ(lines.size(), 3u);
    // The number is written out here, so changing kMessageLimit alone makes this test fail.
    EXPECT_EQ(messageOf(lines[0]), std::string(10240, 'x'));
    EXPECT_EQ(messageOf(lines[1]), std::string(10240, 'y'));
    EXPECT_EQ(messageOf(lines[2]), "after");
}

// A status byte of 0 logged with "%c", or a text with line breaks, must not
// put a NUL or a second line into the file.
TEST_F(LogTest, NulAndLineBreaksInAMessageStayInItsLine) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    struct Row {
        const char* before;
        char c;
        const char* after;
        const char* written;
    };
    const Row rows[] = {{"lc_diag ", '\0', "", R"(lc_diag \0)"},
                        {"two", '\n', "lines", R"(two\nlines)"},
                        {"cr", '\r', "here", R"(cr\rhere)"},
                        {"crlf\r", '\n', "end\r\n", R"(crlf\r\nend\r\n)"}};
    // The NUL has to come through "%c", since "%s" would stop at it.
    for (const Row& r : rows) EXPECT_TRUE(log_.Print(LogLevel::Info, "%s%c%s", r.before, r.c, r.after));
    // This message is exactly at the limit before escaping. Its line break would become two
    // characters, but after 10239 times 'z' only one more fits, so just the backslash is written.
    EXPECT_TRUE(log_.Print(LogLevel::Info, "%s", (std::string(filelog::kMessageLimit - 1, 'z') + "\n").c_str()));

    const std::string text = onlyFileText();
    EXPECT_EQ(text.find('\0'), std::string::npos);
    const auto lines = linesOf(text);
    ASSERT_EQ(lines.size(), std::size(rows) + 1);
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(messageOf(lines[i]), rows[i].written);
    // An escape never pushes the line past the message limit.
    EXPECT_EQ(messageOf(lines.back()), std::string(filelog::kMessageLimit - 1, 'z') + "\\");
}

TEST_F(LogTest, RotatesAfterTheLineThatCrossesTheLimitWithoutOverwriting) {
    configure("MAXSIZE=1");
    ASSERT_TRUE(log_.Open("Fendrel"));
    const std::string filler(10000, 'r');
    constexpr int kLines = 120;  // about 1.15 MiB
    for (int i = 0; i < kLines; ++i) ASSERT_TRUE(log_.Print(LogLevel::Info, "%03d %s", i, filler.c_str()));

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2u);
    // Both names are time stamps; within one second the second one carries a suffix.
    const std::regex name(R"(Fendrel\.\d{8}-\d{6}(_\d+)?\.log)");
    const std::string first = readAll(files[0]);
    const std::string second = readAll(files[1]);
    EXPECT_TRUE(std::regex_match(utf8(files[0].filename()), name));
    EXPECT_TRUE(std::regex_match(utf8(files[1].filename()), name));

    const auto firstLines = linesOf(first);
    const auto secondLines = linesOf(second);
    ASSERT_FALSE(firstLines.empty());
    EXPECT_GE(first.size(), 1u << 20);
    // Without its last line and the two bytes of CR LF the file must still be below the limit:
    // 1054200 - 10040 = 1044160. Together with the check above, this pins the rotation to the
    // crossing line.
    EXPECT_LT(first.size() - firstLines.back().size() - 2, 1u << 20) << "the file went on past the crossing line";
    // The count runs on from the first file into the second, so a line lost, repeated or
    // overwritten at the change of files shows up as a wrong number.
    int n = 0;
    for (const auto* part : {&firstLines, &secondLines}) {
        for (const auto& line : *part) {
            char expected[8];
            std::snprintf(expected, sizeof expected, "%03d ", n++);
            EXPECT_EQ(messageOf(line).substr(0, 4), expected);
        }
    }
    EXPECT_EQ(n, kLines);
}

TEST_F(LogTest, ReopeningKeepsEveryEarlierFile) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    // The refused second Open must leave the current file in use, since "first" is still expected
    // in it.
    EXPECT_FALSE(log_.Open("Fendrel")) << "a file is already open";
    log_.Print(LogLevel::Info, "first");
    log_.Close();
    ASSERT_TRUE(log_.Open("Fendrel"));
    log_.Print(LogLevel::Info, "second");
    log_.Close();

    // The order of the files does not matter here, but a multiset still counts repeats, so a line
    // written twice would fail the comparison.
    std::multiset<std::string> contents;
    for (const auto& f : logFiles()) {
        for (const auto& line : linesOf(readAll(f))) contents.insert(messageOf(line));
    }
    EXPECT_EQ(logFiles().size(), 2u);
    EXPECT_EQ(contents, (std::multiset<std::string>{"first", "second"}));
}

TEST_F(LogTest, KeepsAHundredFilesDeletingTheOldestOnlyAtTheLimit) {
    struct Row {
        int existing;
        bool oldestDeleted;
    };
    // With 99 files the new one makes 100 and nothing goes. With exactly 100 the oldest is deleted
    // to make room. With 101 nothing is deleted and the folder grows to 102.
    const Row rows[] = {{99, false}, {100, true}, {101, false}};
    // Age is creation time, which only time itself sets: each row's oldest
    // file is created a clock step (two seconds) before all the others, and
    // left alone after that (Wine reports a file's status change as its
    // creation).
    const auto folder = [&](const Row& r) { return root_ / ("logs" + std::to_string(r.existing)); };
    // The other names run from 20200000 up to at most 20200099, so this one sorts behind all of
    // them.
    const auto oldestOf = [&](const Row& r) { return folder(r) / "Fendrel.20209999-000000.log"; };
    for (const Row& r : rows) {
        fs::create_directories(folder(r));
        std::ofstream(oldestOf(r)) << "old";
    }
    // Where the file system keeps no creation time (Wine reports the last
    // write time in its place), the oldest file must be the oldest written too.
    std::ofstream(root_ / "written-early") << "x";
    std::ofstream(root_ / "fresh") << "x";
    fs::last_write_time(root_ / "written-early", fs::file_time_type::clock::now() - std::chrono::hours(2));
    const auto probe = sys::listFiles(utf8(root_));
    ASSERT_EQ(probe.size(), 2u);
    // Both files were created just now, but one was given a write time two hours back. Stamps
    // close together therefore mean creation times; stamps far apart mean last write times.
    const bool keepsCreation = probe[0].stamp - probe[1].stamp < 60;  // "fresh" sorts first
    // Three hours is further back than any other file's write time, which reaches at most one hour
    // and 990 seconds into the past, so the intended file stays the oldest by either measure.
    if (!keepsCreation) {
        for (const Row& r : rows)
            fs::last_write_time(oldestOf(r), fs::file_time_type::clock::now() - std::chrono::hours(3));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.existing);
        // logFiles reads this member, so it has to follow the logger to the folder of the row.
        logDir_ = folder(r);
        log_.SetDirectory(utf8(logDir_));
        // The oldest file is the last by name, and the others were written
        // long before it: neither name nor last write time decides.
        const auto now = fs::file_time_type::clock::now();
        // Creates one file fewer than the row asks for, because the oldest is already there.
        for (int i = 0; i + 1 < r.existing; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "Fendrel.2020%04d-000000.log", i);
            const fs::path p = logDir_ / name;
            std::ofstream(p) << "old";
            fs::last_write_time(p, now - std::chrono::hours(1) - std::chrono::seconds(10 * i));
        }
        // Files of another stem are neither counted nor touched.
        std::ofstream(logDir_ / "Other.2000.log") << "x";
        std::ofstream(logDir_ / "Fendrelx.log") << "x";

        ASSERT_TRUE(log_.Open("Fendrel"));
        log_.Close();
        EXPECT_EQ(fs::exists(oldestOf(r)), !r.oldestDeleted);
        EXPECT_TRUE(fs::exists(logDir_ / "Other.2000.log"));
        EXPECT_TRUE(fs::exists(logDir_ / "Fendrelx.log"));
        // The new file adds one, a deletion takes one away, and the two files of other stems
        // always count: 102 files for the first two rows and 104 for the last.
        EXPECT_EQ(logFiles().size(), static_cast<std::size_t>(r.existing + (r.oldestDeleted ? 0 : 1) + 2));
    }
}

TEST_F(LogTest, MarkerFileAddsProcessAndThreadIds) {
    // The round without the marker must come first, because the file created in the second round
    // stays until TearDown.
    for (const bool marker : {false, true}) {
        SCOPED_TRACE(marker);
        const fs::path markerPath = root_ / "tarnwick.debug";
        // The file is left empty; its presence alone switches the ids on.
        if (marker) std::ofstream(markerPath) << "";
        log_.SetMarkerPath(utf8(markerPath));
        ASSERT_TRUE(log_.Open("Fendrel"));
        log_.Print(LogLevel::Info, "main");
        // Joining at once guarantees that this is the second line. The worker puts its own thread
        // id into the message, which lets the test compare it with the id in the prefix.
        std::thread([&] { log_.Print(LogLevel::Info, "worker %u", sys::currentThreadId()); }).join();
        const std::string path = log_.CurrentPath();
        log_.Close();

        const auto lines = linesOf(readAll(pathOf(path)));
        ASSERT_EQ(lines.size(), 2u);
        if (!marker) {
            // The first digit of the year: without the marker nothing stands before the time
            // stamp.
            EXPECT_EQ(lines[0][0], '2') << lines[0];
            EXPECT_EQ(lines[1][0], '2') << lines[1];
            continue;
        }
        // The trailing 2 is the first digit of the year, so the comparison also proves that the
        // time stamp follows the ids directly, as in "[812][4096]2".
        const auto prefix = [](unsigned tid) {
            char buf[48];
            std::snprintf(buf, sizeof buf, "[%u][%u]2", static_cast<unsigned>(sys::currentProcessId()), tid);
            return std::string(buf);
        };
        // Skips the seven characters of "worker " to reach the number.
        const unsigned workerId = static_cast<unsigned>(std::stoul(messageOf(lines[1]).substr(7)));
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        EXPECT_EQ(lines[0].rfind(prefix(sys::currentThreadId()), 0), 0u) << lines[0];
        EXPECT_EQ(lines[1].rfind(prefix(workerId), 0), 0u) << lines[1];
        EXPECT_NE(workerId, sys::currentThreadId());
    }
}

TEST_F(LogTest, ConcurrentWritersLoseNoLineAndNeverInterleave) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    constexpr int kThreads = 8;
    constexpr int kPerThread = 600;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value, since the loop changes t while the threads run.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) log_.Print(LogLevel::Debug, "t%d n%05d %s", t, i, "payload");
        });
    }
    for (auto& th : threads) th.join();

    // The whole line has to match, so a piece of another thread's line inside it fails. The single
    // digit for the thread number allows at most ten threads.
    const std::regex line(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\t= Debug =\tt(\d) n(\d{5}) payload)");
    // The number expected next from each thread. Lines of different threads may mix in any order,
    // but those of one thread must count up from 0 without a gap.
    std::vector<int> next(kThreads, 0);
    int total = 0;
    for (const auto& l : linesOf(onlyFileText())) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, line)) << l;
        const int t = std::stoi(m[1]);
        EXPECT_EQ(std::stoi(m[2]), next[t]) << "thread " << t << " out of order or lost";
        // Continues from the number just read, so one lost line is reported once and not again for
        // every line after it.
        next[t] = std::stoi(m[2]) + 1;
        ++total;
    }
    EXPECT_EQ(total, kThreads * kPerThread);
}

TEST_F(LogTest, WithoutAFileLinesGoToStandardOutputAndNoFileAppears) {
    configure("MAXSIZE=1");
    const std::string filler(10000, 'c');
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();  // the debugger channel here
    EXPECT_TRUE(log_.Print(LogLevel::Warning, "before open"));
    // More than the size limit: console text must not start a file.
    for (int i = 0; i < 110; ++i) log_.Print(LogLevel::Info, "%s", filler.c_str());
    // A capture has to be ended before the same stream can be captured again further down; the
    // text itself is not needed.
    testing::internal::GetCapturedStderr();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("+Warning+\tbefore open\r\n"), std::string::npos);
    EXPECT_GE(out.size(), 110u * 10000u);
    EXPECT_TRUE(logFiles().empty());

    ASSERT_TRUE(log_.Open("Fendrel"));
    log_.Print(LogLevel::Info, "in file");
    log_.Close();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    log_.Print(LogLevel::Info, "after close");
    testing::internal::GetCapturedStderr();
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("after close\r\n"), std::string::npos);
    EXPECT_EQ(out.find("in file"), std::string::npos);
    ASSERT_EQ(logFiles().size(), 1u);
    // Exactly one line in the file: neither the text printed before Open nor the line after Close
    // may end up there.
    EXPECT_EQ(linesOf(readAll(logFiles()[0])).size(), 1u);
}

TEST_F(LogTest, FolderThatCannotBeCreatedFallsBackToStandardOutput) {
    // A plain file where a parent folder is needed makes creating the log folder fail whatever
    // rights the test runs with.
    std::ofstream(root_ / "plainfile") << "x";
    log_.SetDirectory(utf8(root_ / "plainfile" / "logs"));
    EXPECT_FALSE(log_.Open("Fendrel"));
    EXPECT_FALSE(log_.IsOpen());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(log_.Print(LogLevel::Error, "nowhere to go"));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("* Error *\tnowhere to go\r\n"), std::string::npos);
}

TEST_F(LogTest, OneFailedWriteMovesTheTextToAFreshFile) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    log_.Print(LogLevel::Info, "one");
    // The first attempt at "two" is refused and the retry goes to a new file, so Print still
    // succeeds. The check below needs the three messages in order across both files, with none
    // lost or repeated.
    log_.failNextWrites = 1;
    EXPECT_TRUE(log_.Print(LogLevel::Info, "two"));
    log_.Print(LogLevel::Info, "three");
    log_.Close();

    const auto files = logFiles();
    ASSERT_EQ(files.size(), 2u);
    std::vector<std::string> all;
    for (const auto& f : files) {
        for (const auto& line : linesOf(readAll(f))) all.push_back(messageOf(line));
    }
    EXPECT_EQ(all, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(LogTest, TwoFailedWritesInARowStopTheFileForGood) {
    ASSERT_TRUE(log_.Open("Fendrel"));
    // Refuses both the first attempt and its retry in a fresh file, which accounts for the two
    // calls counted below.
    log_.failNextWrites = 2;
    EXPECT_TRUE(log_.Print(LogLevel::Info, "lost"));
    EXPECT_EQ(log_.writeCalls.load(), 2);
    testing::internal::CaptureStdout();
    // Unlike a log that was never opened, a stopped one does not fall back to standard output: the
    // line is dropped, yet Print still returns true.
    EXPECT_TRUE(log_.Print(LogLevel::Info, "also kept back"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log_.writeCalls.load(), 2) << "no more writes after two failures";
}

TEST(TheLogger, ExistsBeforeOtherStaticObjects) {
    // The default mask. A static object read before its constructor ran would show 0 instead.
    EXPECT_EQ(maskSeenAtStartup, -1);
}

}  // namespace
