// The provisioning list file: which line is next, where the stamp goes for every kind of line
// end, and that a failed stamp leaves the file as it was.
#include "device/ProvisionList.h"
#include "device/ops/Operations.h"
#include "runtime/SysFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

namespace fs = std::filesystem;
using fendrel::ListRead;
using fendrel::ProvisionEntry;
using fendrel::Reservation;
using namespace std::string_literals;

namespace {

// As wide as a filled status: 3 characters of mark, 19 of stamp and a closing sign make 23. A
// status can therefore change without moving a byte after it.
const std::string kUnused(23, '#');
const std::string kStamp = "2026-12-15/21:30:05";

// In C++20 u8string() yields char8_t, so the bytes are copied one by one into the plain string
// that the list functions take.
std::string utf8(const fs::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Binary mode matters: text mode on Windows would turn CR LF into LF, and the byte offsets of an
// entry would no longer fit.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A copy of a fixture in a folder of its own, whose name is not ASCII.
class ListFile {
public:
    explicit ListFile(const std::string& fixture) {
        // Keeps the folders of one run apart, even when two tests use the same fixture.
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               fs::path(u8"清单-" + std::u8string(reinterpret_cast<const char8_t*>(fixture.c_str())) + u8"-" +
                        std::u8string(reinterpret_cast<const char8_t*>(std::to_string(++serial).c_str())));
        // Clears what an earlier run may have left, since folder() has to see just the files of
        // this test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / fs::path(u8"列表.txt");
        fs::copy_file(fs::path(FENDREL_FIXTURES) / fixture, file_);
        original_ = readAll(file_);
    }
    ~ListFile() {
        std::error_code ec;
        // The error_code form does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(dir_, ec);
    }
    std::string path() const { return utf8(file_); }
    const fs::path& file() const { return file_; }
    const std::string& original() const { return original_; }
    // Reads the disk anew at every call, so it shows the present content, while original() keeps
    // the bytes from before the test touched them.
    std::string now() const { return readAll(file_); }
    // Lists everything in the folder, which is how the tests notice a temporary file left behind
    // by a stamp, whether it worked or failed.
    std::vector<std::string> folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(utf8(e.path().filename()));
        return names;
    }

private:
    fs::path dir_, file_;
    std::string original_;
};

// Each fixture holds AA:BB:CC:DD:EE:FF,123456789012 as its first unused line; stamping it must
// change the status of that line alone, to "###" + stamp + "#".
struct StampCase {
    const char* fixture;
    const char* note;
    const char* nextMac;  // the unused line after it, or null
};

// gtest finds this by argument lookup and names the fixture in failure messages instead of dumping
// the raw bytes of the struct.
void PrintTo(const StampCase& c, std::ostream* os) {
    *os << c.fixture;
}

class Stamping : public ::testing::TestWithParam<StampCase> {};

TEST_P(Stamping, StampsThisLinesStatusAndNothingElse) {
    const StampCase& c = GetParam();
    ListFile list(c.fixture);
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found) << c.note;
    EXPECT_EQ(entry.mac, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(entry.sn, "123456789012");
    const std::string& before = list.original();
    // An entry's range is half open: lineEnd is the offset just after the line end, so the CR LF
    // or LF belongs to the line.
    const std::string line = before.substr(entry.lineStart, entry.lineEnd - entry.lineStart);
    // rfind with position 0 can match only at the start, so this is a prefix test; a remark after
    // the status is allowed.
    ASSERT_EQ(line.rfind("AA:BB:CC:DD:EE:FF,123456789012@" + kUnused, 0), 0u) << c.note;
    ASSERT_TRUE(entry.lineEnd == before.size() || before[entry.lineEnd - 1] == '\n');

    ASSERT_TRUE(fendrel::MarkEntryUsed(list.path(), entry, kStamp)) << c.note;

    // The expected file is built from the old bytes, with 23 characters after the at sign
    // exchanged for 3 + 19 + 1. Comparing whole files catches a change anywhere else, line ends
    // included.
    std::string expected = before;
    expected.replace(entry.lineStart + line.find('@') + 1, 23, "###" + kStamp + "#");
    EXPECT_EQ(list.now(), expected) << c.note;
    EXPECT_EQ(list.folder(), std::vector<std::string>{utf8(fs::path(u8"列表.txt"))}) << "a temporary file was left";

    ProvisionEntry next;
    const ListRead again = fendrel::ReadNextEntry(list.path(), next);
    if (c.nextMac) {
        ASSERT_EQ(again, ListRead::Found) << c.note;
        EXPECT_EQ(next.mac, c.nextMac);
        // The following unused line starts where the stamped one ended, which also shows that
        // stamping moved no offsets.
        EXPECT_EQ(next.lineStart, entry.lineEnd);
    } else {
        EXPECT_EQ(again, ListRead::None) << c.note;
    }
}

INSTANTIATE_TEST_SUITE_P(ListFiles, Stamping,
                         ::testing::Values(StampCase{"crlf.txt", "CR LF, a stamped line before", "00:11:22:33:44:03"},
                                           StampCase{"lf.txt", "LF line ends", "00:11:22:33:44:03"},
                                           StampCase{"no_final_end.txt", "the last line has no line end", nullptr},
                                           StampCase{"long_line.txt",
                                                     "a remark makes the line longer than 99 characters",
                                                     "00:11:22:33:44:03"}),
                         [](const ::testing::TestParamInfo<StampCase>& param) {
                             std::string name = param.param.fixture;
                             // Cuts the name at the dot, which gtest does not accept in a test
                             // name: crlf.txt becomes crlf.
                             return name.substr(0, name.find('.'));
                         });

// Checks the position from the end of the line: stamp 19, closing sign 1, CR LF 2, so the stamp
// starts 22 bytes before lineEnd. This holds because nothing follows the status in this line.
TEST(Stamping, CrLfStampsWhereListsHaveAlwaysBeenStamped) {
    ListFile list("crlf.txt");
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found);
    ASSERT_TRUE(fendrel::MarkEntryUsed(list.path(), entry, kStamp));
    // 22 bytes before the next line, the 19 bytes of the stamp.
    EXPECT_EQ(list.now().substr(entry.lineEnd - 22, 19), kStamp);
    EXPECT_EQ(list.now().substr(entry.lineStart, entry.lineEnd - entry.lineStart),
              "AA:BB:CC:DD:EE:FF,123456789012@###" + kStamp + "#\r\n");
}

struct FindCase {
    const char* note;
    // A std::string and not a C string, because one case holds a NUL in the middle and must reach
    // the search with the text after it.
    std::string text;
    const char* mac;  // null: nothing unused
    const char* sn;
};

TEST(FindNextEntry, WhichLineCounts) {
    const std::string u = kUnused;
    // 19 characters is the longest field accepted; the cases that append a j make it 20 and must
    // find nothing. The string outlives the table, which keeps pointers into it.
    const std::string mac19 = "0123456789abcdefghi";
    // The first line is a header and is not offered, whatever it looks like. In a later line the
    // first comma ends the MAC and the at sign after it ends the SN, so D@d,4,4@ gives D@d and
    // 4,4. The status must then be exactly 23 signs: 22 or 24 do not count.
    const FindCase cases[] = {
        {"empty file", "", nullptr, nullptr},
        {"header alone, even when it reads like an entry", "A,1@" + u + "\r\n", nullptr, nullptr},
        {"header without a line end", "A,1@" + u, nullptr, nullptr},
        {"stamped lines", "h\r\nA,1@###2026-12-01/09:15:00#\r\n", nullptr, nullptr},
        {"22 and 24 signs", "h\nA,1@" + std::string(22, '#') + "\nB,2@" + std::string(24, '#') + "\n", nullptr,
         nullptr},
        {"no comma, no at sign, empty fields", "h\nA1@" + u + "\nA,1" + u + "\n,1@" + u + "\nA,@" + u + "\nA,1@\n",
         nullptr, nullptr},
        {"MAC of 20 characters", "h\n" + mac19 + "j,1@" + u + "\n", nullptr, nullptr},
        {"SN of 20 characters", "h\nA," + mac19 + "j@" + u + "\n", nullptr, nullptr},
        {"a NUL ends the line's text", "h\nA,1\0@"s + u + "\n", nullptr, nullptr},
        {"19 characters each", "h\n" + mac19 + "," + mac19 + "@" + u + "\n", mac19.c_str(), mac19.c_str()},
        {"blank lines and a stamped one first", "h\r\n\r\n\nA,1@x\r\nB,2@" + u + "\r\n", "B", "2"},
        {"blanks before the status, a word after it", "h\nC,3@ \t" + u + " spare\n", "C", "3"},
        {"the SN may hold a comma, the MAC an at sign", "h\nD@d,4,4@" + u + "\n", "D@d", "4,4"},
        {"CR alone is not a line end", "h\rA,1@" + u + "\r", nullptr, nullptr},
    };
    for (const FindCase& c : cases) {
        ProvisionEntry entry;
        const ListRead r = fendrel::FindNextEntry(c.text, entry);
        // Without a match only the result is checked; the entry's fields carry no meaning then.
        if (!c.mac) {
            EXPECT_EQ(r, ListRead::None) << c.note;
            continue;
        }
        ASSERT_EQ(r, ListRead::Found) << c.note;
        EXPECT_EQ(entry.mac, c.mac) << c.note;
        EXPECT_EQ(entry.sn, c.sn) << c.note;
    }
}

// A batch passes over entries it skipped by starting after them.
TEST(FindNextEntry, StartsAtTheLineAtOrAfterAnOffset) {
    // The A,0 line is the header here, although it reads like an entry, so a search from 0 gives
    // A,1.
    const std::string text = "A,0@" + kUnused + "\nA,1@" + kUnused + "\nB,2@" + kUnused + "\n";
    // Each line takes 4 + 23 + 1 = 28 bytes, so the two entries start at 28 and 56. From 28 the
    // search gives A; from 29 that line has already begun, so it gives B; from 57 nothing is left.
    const std::uint64_t second = text.find("A,1"), third = text.find("B,2");
    const struct {
        std::uint64_t from;
        const char* mac;
    } cases[] = {{0, "A"},
                 {1, "A"},
                 {second, "A"},
                 {second + 1, "B"},
                 {third, "B"},
                 {third + 1, nullptr},
                 {text.size() + 10, nullptr}};
    for (const auto& c : cases) {
        ProvisionEntry entry;
        const ListRead r = fendrel::FindNextEntry(text, entry, c.from);
        if (!c.mac) {
            EXPECT_EQ(r, ListRead::None) << c.from;
            continue;
        }
        ASSERT_EQ(r, ListRead::Found) << c.from;
        EXPECT_EQ(entry.mac, c.mac) << c.from;
        // An offset inside a line must not bring back the line it cuts. In the cases that find
        // something, from is at most third, so the bound is from itself.
        EXPECT_GE(entry.lineStart, std::min(c.from, third)) << c.from;
    }
}

// An entry is a note of where a line was. Before writing, StampEntry has to confirm that the
// range, the pair and the unused status still agree with the text.
TEST(StampEntry, RefusesAnEntryThatNoLongerNamesItsLine) {
    const std::string text = "h\r\nA,1@" + kUnused + "\r\nB,2@" + kUnused + "\r\n";
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::FindNextEntry(text, entry), ListRead::Found);

    struct Refusal {
        const char* note;
        std::string text;
        ProvisionEntry entry;
        std::string stamp;
    };
    // Three copies of a valid entry, each spoiled in one field, so that a refusal can be traced to
    // that field.
    ProvisionEntry header = entry, beyond = entry, other = entry;
    header.lineStart = 0;
    // A range that ends behind the text must be turned down before any byte of it is looked at.
    beyond.lineEnd = text.size() + 5;
    other.mac = "B";
    // In the first case the added line is 4 + 23 + 2 = 29 bytes long, just like the line of A,1.
    // The remembered range, 3 to 32, therefore covers a complete line again, and its content alone
    // shows that it is the wrong one.
    const Refusal refusals[] = {
        {"a line was added above since the read", "h\r\nX,9@###2026-12-01/09:15:00#\r\n" + text.substr(3), entry,
         kStamp},
        {"the line was stamped since the read", "h\r\nA,1@###2026-12-01/09:15:00#\r\n", entry, kStamp},
        {"the header", text, header, kStamp},
        {"past the end", text, beyond, kStamp},
        {"another pair", text, other, kStamp},
        {"a stamp of the wrong length", text, entry, "2026-12-15 21:30"},
    };
    for (const Refusal& r : refusals) {
        // StampEntry edits the string it is given, so it works on a copy, and the comparison
        // afterwards shows that a refusal changed nothing.
        std::string t = r.text;
        EXPECT_FALSE(fendrel::StampEntry(t, r.entry, r.stamp)) << r.note;
        EXPECT_EQ(t, r.text) << r.note;
    }
}

TEST(ListFailures, MissingFileIsUnreadable) {
    ListFile list("crlf.txt");
    ProvisionEntry entry;
    // Read while the file still exists, so that the later mark fails for the missing file and not
    // for a bad entry.
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found);
    fs::remove(list.file());
    ProvisionEntry none;
    EXPECT_EQ(fendrel::ReadNextEntry(list.path(), none), ListRead::Unreadable);
    EXPECT_FALSE(fendrel::MarkEntryUsed(list.path(), entry, kStamp));
    // A failed mark must not bring the file back, for instance by opening it in a mode that
    // creates it.
    EXPECT_FALSE(fs::exists(list.file()));
}

// Another program holds the file: the stamp fails and the file stays as it was.
TEST(ListFailures, FileHeldByAnotherProgram) {
    ListFile list("crlf.txt");
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found);
#ifdef _WIN32
    // Open for reading and not shared for writing (a spreadsheet's open file): no mark can go in.
    HANDLE held = CreateFileW(list.file().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fendrel::ReserveEntry(list.path(), entry, kStamp), Reservation::NotWritable);
    EXPECT_FALSE(fendrel::MarkEntryUsed(list.path(), entry, kStamp));
    CloseHandle(held);
    // Held with no sharing at all: not even readable.
    held = CreateFileW(list.file().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ProvisionEntry none;
    EXPECT_EQ(fendrel::ReadNextEntry(list.path(), none), ListRead::Unreadable);
    EXPECT_FALSE(fendrel::MarkEntryUsed(list.path(), entry, kStamp));
    CloseHandle(held);
#else
    // Linux has no share modes; an immutable file refuses the rename even to root.
    const int fd = ::open(list.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0 ||
        (flags |= FS_IMMUTABLE_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags)) != 0) {
        ::close(fd);
        GTEST_SKIP() << "the file system cannot make a file immutable here";
    }
    const bool marked = fendrel::MarkEntryUsed(list.path(), entry, kStamp) ||
                        fendrel::ReserveEntry(list.path(), entry, kStamp) != Reservation::NotWritable;
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
    ::close(fd);
    EXPECT_FALSE(marked);
#endif
    EXPECT_EQ(list.now(), list.original());
    EXPECT_EQ(list.folder().size(), 1u) << "a temporary file was left";
}

#ifdef _WIN32
// The dialog hands over the path in the system code page.
TEST(Stamping, PathInTheSystemCodePage) {
    ListFile list("crlf.txt");
    const std::wstring wide = list.file().wstring();
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), n, nullptr, nullptr);
    ansi.resize(std::strlen(ansi.c_str()));
    ASSERT_NE(ansi, list.path()) << "the code page is UTF-8 here: nothing to show";
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(ansi, entry), ListRead::Found);
    ASSERT_TRUE(fendrel::MarkEntryUsed(ansi, entry, kStamp));
    EXPECT_NE(list.now().find("@###" + kStamp + "#\r\n"), std::string::npos);
}
#endif

#ifndef _WIN32
// A list reached through a symbolic link: the file it names is stamped, the link stays a link.
TEST(Stamping, ThroughASymbolicLink) {
    ListFile list("lf.txt");
    const fs::path link = list.file().parent_path() / "link.txt";
    fs::create_symlink(list.file().filename(), link);
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(utf8(link), entry), ListRead::Found);
    ASSERT_TRUE(fendrel::MarkEntryUsed(utf8(link), entry, kStamp));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(list.now().find("@###" + kStamp + "#\n"), std::string::npos);
    EXPECT_EQ(list.folder().size(), 2u) << "a temporary file was left";
}

// A full disk, as a file size limit: the new file cannot be written in full.
TEST(ListFailures, DiskFull) {
    ListFile list("crlf.txt");
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with an
    // error that the code under test can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Lowers the soft limit alone; with the hard limit unchanged, the process may raise it again
    // afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool marked = fendrel::MarkEntryUsed(list.path(), entry, kStamp);
    // Restored before any check, since the limit covers the whole process and would also hit files
    // that gtest writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(marked);
    EXPECT_EQ(list.now(), list.original());
    EXPECT_EQ(list.folder().size(), 1u) << "a temporary file was left";
}
#endif

// A pair is reserved before it is sent; the reservation is never offered again, becomes a stamp
// when the write is confirmed, or unused again when the box refused it.
TEST(Reservation, ReservedLinesAreSkippedThenStampedOrReleased) {
    ListFile list("crlf.txt");
    ProvisionEntry first;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), first), ListRead::Found);
    ASSERT_EQ(fendrel::ReserveEntry(list.path(), first, kStamp), Reservation::Reserved);
    EXPECT_EQ(list.now().substr(first.lineStart, first.lineEnd - first.lineStart),
              "AA:BB:CC:DD:EE:FF,123456789012@RSV" + kStamp + "#\r\n");
    EXPECT_EQ(fendrel::ReserveEntry(list.path(), first, kStamp), Reservation::Taken) << "reserved twice";
    ProvisionEntry next;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), next), ListRead::Found);
    EXPECT_EQ(next.mac, "00:11:22:33:44:03") << "a reserved pair is not offered again";

    ASSERT_TRUE(fendrel::ReleaseEntry(list.path(), first));
    EXPECT_EQ(list.now(), list.original()) << "released, the line is unused again";
    EXPECT_FALSE(fendrel::ReleaseEntry(list.path(), first)) << "only a reservation is released";

    ASSERT_EQ(fendrel::ReserveEntry(list.path(), first, kStamp), Reservation::Reserved);
    ASSERT_TRUE(fendrel::MarkEntryUsed(list.path(), first, kStamp));
    EXPECT_EQ(list.now().substr(first.lineStart, first.lineEnd - first.lineStart),
              "AA:BB:CC:DD:EE:FF,123456789012@###" + kStamp + "#\r\n");
    EXPECT_FALSE(fendrel::ReleaseEntry(list.path(), first)) << "a stamped line stays stamped";
    EXPECT_EQ(list.folder().size(), 1u) << "edited in place: no other file";
}

#ifndef _WIN32
// Two programs stamping one list at the same time: every mark survives. (Read, change and
// replace lost one of two concurrent marks.)
TEST(Reservation, ConcurrentMarksAreNeverLost) {
    const fs::path dir = fs::temp_directory_path() / ("fendrel-list-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string path = utf8(dir / "list.txt");
    std::string text = "MAC,SN@STATE\r\n";
    for (int i = 0; i < 40; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "00:11:22:33:44:%02d,1000000000%02d@", i, i);
        text += line + kUnused + "\r\n";
    }
    { std::ofstream(path, std::ios::binary) << text; }
    std::vector<ProvisionEntry> entries;
    ProvisionEntry e;
    for (std::uint64_t from = 0; fendrel::FindNextEntry(text, e, from) == ListRead::Found; from = e.lineEnd)
        entries.push_back(e);
    ASSERT_EQ(entries.size(), 40u);
    auto stampEvery = [&](int parity) {
        for (std::size_t i = static_cast<std::size_t>(parity); i < entries.size(); i += 2)
            EXPECT_TRUE(fendrel::MarkEntryUsed(path, entries[i], kStamp));
    };
    std::thread a(stampEvery, 0), b(stampEvery, 1);
    a.join();
    b.join();
    std::string after;
    ASSERT_TRUE(sys::readFile(path, after));
    EXPECT_EQ(fendrel::FindNextEntry(after, e), ListRead::None) << after;
    fs::remove_all(dir);
}
#endif

// A list that would give two boxes one identity: an unused line whose MAC or SN, letter case
// aside, is that of another unused, reserved or used line.
TEST(FindRepeats, UnusedLinesThatRepeatAnIdentity) {
    const std::string u = kUnused, used = "###" + kStamp + "#", rsv = "RSV" + kStamp + "#";
    const struct {
        const char* note;
        std::string text;
        std::vector<std::string> repeats;  // "first-line MAC|SN value"
    } cases[] = {
        {"distinct pairs", "h\r\nAA:BB:CC:DD:EE:01,100000000001@" + u + "\r\nAA:BB:CC:DD:EE:02,100000000002@" + u, {}},
        {"a MAC in another letter case",
         "h\nAA:BB:CC:DD:EE:01,100000000001@" + u + "\naa:bb:cc:dd:ee:01,100000000002@" + u,
         {"2-3 MAC aa:bb:cc:dd:ee:01"}},
        {"a MAC with dashes",
         "h\nAA:BB:CC:DD:EE:01,1@" + u + "\nAA-BB-CC-DD-EE-01,2@" + u + "\n",
         {"2-3 MAC AA-BB-CC-DD-EE-01"}},
        {"an SN in another letter case", "h\nA,SNab12@" + u + "\nB,snAB12@" + u + "\n", {"2-3 SN snAB12"}},
        {"both halves, blank and other lines counted",
         "h\r\n\r\nX,9@remark\r\nA,1@" + u + "\r\na,1@" + u + "\r\n",
         {"4-5 MAC a", "4-5 SN 1"}},
        {"an unused line repeats a used one", "h\nA,1@" + used + "\nA,2@" + u + "\n", {"2-3 MAC A"}},
        {"a used line repeats an unused one", "h\nA,1@" + u + "\nA,2@" + used + "\n", {"2-3 MAC A"}},
        {"an unused line repeats a reserved one", "h\nA,1@" + rsv + "\nB,1@" + u + "\n", {"2-3 SN 1"}},
        {"three lines of one MAC", "h\nA,1@" + u + "\nA,2@" + u + "\nA,3@" + u + "\n", {"2-3 MAC A", "2-4 MAC A"}},
        {"two used lines hand nothing out", "h\nA,1@" + used + "\nA,1@" + used + "\n", {}},
        {"a line of another status is no pair", "h\nA,1@void\nA,1@" + u + "\n", {}},
        {"the header is no pair", "A,1@" + u + "\nA,1@" + u + "\n", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (const fendrel::ListRepeat& r : fendrel::FindRepeats(c.text))
            got.push_back(std::to_string(r.firstLine) + "-" + std::to_string(r.line) + (r.mac ? " MAC " : " SN ") +
                          r.value);
        EXPECT_EQ(got, c.repeats) << c.note;
    }
}

// A list with a repeat hands out nothing, in the reader and in the reservation (the list may have
// changed since it was read); each repeat is named by its lines.
TEST(FindRepeats, RefusedByTheReaderAndTheReservation) {
    ListFile list("crlf.txt");
    ProvisionEntry entry;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), entry), ListRead::Found);
    {
        std::ofstream(list.file(), std::ios::binary | std::ios::app)
            << "aa:bb:cc:dd:ee:ff,123456789099@" + kUnused + "\r\n";
    }
    std::vector<fendrel::ListRepeat> repeats;
    ProvisionEntry none;
    ASSERT_EQ(fendrel::ReadNextEntry(list.path(), none, &repeats), ListRead::Repeats);
    EXPECT_TRUE(none.mac.empty());
    ASSERT_EQ(repeats.size(), 1u);
    const std::string text = fendrel::RepeatText(repeats[0]);
    const std::size_t last =
        static_cast<std::size_t>(std::count(list.original().begin(), list.original().end(), '\n')) + 1;
    EXPECT_NE(text.find(std::to_string(last)), std::string::npos) << text;
    EXPECT_NE(text.find(std::to_string(repeats[0].firstLine)), std::string::npos) << text;
    EXPECT_TRUE(repeats[0].mac && repeats[0].value == "aa:bb:cc:dd:ee:ff") << text;
    const std::string before = list.now();
    EXPECT_EQ(fendrel::ReserveEntry(list.path(), entry, kStamp), Reservation::Repeats);
    EXPECT_EQ(list.now(), before);
}

// Within one run, an identity write is checked against the LAN (a discovery just before) and the
// pairs the run has written, whose boxes may not answer any more.
TEST(CheckPair, TheLanAndThePairsOfThisRun) {
    const auto write = [](const char* mac, const char* sn) { return ops::WriteSnMac(DeviceRecord{}, mac, sn).request; };
    DeviceRecord onLan;
    MacAddress lanMac{};
    ASSERT_TRUE(parseMacText("02:7a:21:00:60:01", lanMac));
    std::copy(lanMac.begin(), lanMac.end(), onLan.data() + record_field::Mac);
    const std::vector<DeviceRecord> lan{onLan};
    fendrel::WrittenPairs written;
    EXPECT_EQ(fendrel::CheckPair(lan, written, write("02:7A:21:00:60:02", "100000000001")), fendrel::PairCheck::Free);
    EXPECT_EQ(fendrel::CheckPair(lan, written, write("02:7A:21:00:60:01", "100000000001")),
              fendrel::PairCheck::MacOnLan);
    written.Add(write("AA:BB:CC:DD:EE:01", "100000000001"));
    EXPECT_EQ(fendrel::CheckPair(lan, written, write("aa:bb:cc:dd:ee:01", "100000000002")),
              fendrel::PairCheck::MacWritten);
    EXPECT_EQ(fendrel::CheckPair(lan, written, write("AA:BB:CC:DD:EE:02", "100000000001")),
              fendrel::PairCheck::SnWritten);
    EXPECT_EQ(fendrel::CheckPair(lan, written, write("AA:BB:CC:DD:EE:02", "100000000002")), fendrel::PairCheck::Free);
}

// A reader while another program marks the list waits for the mark and reads it whole: it never
// fails on the other's lock (Windows), nor reads the line before the mark is in (anywhere).
TEST(Reservation, ReadersWaitForAMarkUnderWay) {
    ListFile list("crlf.txt");
    ProvisionEntry first;
    ASSERT_EQ(fendrel::FindNextEntry(list.original(), first), ListRead::Found);
    const std::string mark = "###" + kStamp + "#";
    const std::size_t at = first.lineStart + list.original().find('@', first.lineStart) - first.lineStart + 1;
#ifdef _WIN32
    HANDLE h = CreateFileW(list.file().c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    OVERLAPPED whole{};
    ASSERT_TRUE(LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole));
#else
    const int fd = ::open(list.path().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
#endif
    ListRead read = ListRead::None;
    ProvisionEntry next;
    std::thread reader([&] { read = fendrel::ReadNextEntry(list.path(), next); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
#ifdef _WIN32
    LARGE_INTEGER offset{};
    offset.QuadPart = static_cast<LONGLONG>(at);
    DWORD n = 0;
    const bool wrote = SetFilePointerEx(h, offset, nullptr, FILE_BEGIN) &&
                       WriteFile(h, mark.data(), static_cast<DWORD>(mark.size()), &n, nullptr) && n == mark.size();
    OVERLAPPED o{};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &o);
    CloseHandle(h);
#else
    const bool wrote =
        ::pwrite(fd, mark.data(), mark.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(mark.size());
    ::flock(fd, LOCK_UN);
    ::close(fd);
#endif
    reader.join();
    ASSERT_TRUE(wrote);
    ASSERT_EQ(read, ListRead::Found) << "the reader failed on the other's lock";
    EXPECT_EQ(next.mac, "00:11:22:33:44:03") << "the reader did not wait for the mark";
}

TEST(ProvisionStamp, LocalTimeIn19Characters) {
    const std::time_t t = 1'797'370'205;
    char expected[32];
    // The expected text is made with the local time zone of the machine, so the test holds
    // wherever it runs.
    std::strftime(expected, sizeof expected, "%Y-%m-%d/%H:%M:%S", std::localtime(&t));
    EXPECT_EQ(fendrel::ProvisionStamp(t), expected);
    // 10 characters of date, a slash and 8 of time: the width that the status leaves for a stamp.
    EXPECT_EQ(fendrel::ProvisionStamp(t).size(), 19u);
}

}  // namespace
