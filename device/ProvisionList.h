// The provisioning list file: one MAC address and serial number per line, each line stamped with
// the time once its pair has been written into a KVM box. Shared by the provisioning dialog and
// `fendrelctl provision`.
//
// Line 1 is a header. Every further line is "MAC,SN@STATUS" (MAC and SN at most 19 characters
// each, the status one word); a line is unused while its status is 23 number signs. Marking it
// used writes the 19-character stamp over the status from its fourth sign on, so a used line
// reads "MAC,SN@###" + stamp + "#", whatever its line end.
//
// A pair is reserved before it is sent to a box: "MAC,SN@RSV" + stamp + "#". A reserved line is
// never offered again: when the write is confirmed it is stamped used, when the box refused it
// it is unused again, and when its fate stays unknown (no answer, and the box was not found at
// the new MAC afterwards) it stays reserved until the technician has looked at the box and
// edits the line by hand: back to 23 number signs to hand the pair out again, or to a used stamp.
// Every change is made in place, under an exclusive lock of the file, so two programs sharing a
// list never lose each other's marks; the list is read under a shared lock, so a reader never
// sees, or fails on, a mark half made.
//
// A list that would give two boxes one identity is refused as a whole: an unused line whose MAC
// or SN (letter case aside) is that of another unused, reserved or used line. Within one run a
// pair is checked against the LAN and against the pairs that run has written (CheckPair).
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "device/DeviceRecord.h"
#include "device/ExchangeEngine.h"

namespace fendrel {

// One line of a provisioning list file: a MAC text, a serial text and where the line lies.
struct ProvisionEntry {
    std::string mac;              // as written in the file (ANSI), at most 19 characters
    std::string sn;               // likewise
    std::uint64_t lineStart = 0;  // offset of the line's first byte
    std::uint64_t lineEnd = 0;    // offset just after the line (after its line end, or the file's end)
};

enum class ListRead { Found, None, Unreadable, Repeats };

// Two lines that would give two boxes one identity: `line` has the MAC (or SN) of the earlier
// `firstLine`, and one of them at least is unused (the other unused, reserved or used). Line
// numbers count from 1, the header.
struct ListRepeat {
    std::size_t firstLine = 0;
    std::size_t line = 0;
    bool mac = false;   // the MAC repeats; else the SN
    std::string value;  // as `line` has it (ANSI)
};

// The list file's bytes (`path` in the system code page or UTF-8), read under a shared lock:
// waits as long as a mark does (up to 5 s) while another program marks the file.
bool ReadList(const std::string& path, std::string& text);

// The first unused entry of the file at `path` (the header line is skipped). Repeats (nothing in
// `entry`) when the list repeats a MAC or SN; `repeats`, when given, gets them.
ListRead ReadNextEntry(const std::string& path, ProvisionEntry& entry, std::vector<ListRepeat>* repeats = nullptr);

// Every repeat of `text`, in line order (empty: no two lines give one identity). MACs compare as
// addresses where they read as one ("aa-bb-..." is "AA:BB:..."), other text and SNs letter case aside.
std::vector<ListRepeat> FindRepeats(std::string_view text);
// One repeat in the user's language, from the texts table: "Lines 3 and 7 repeat the MAC." (short
// enough for the dialog's status line; the value is the caller's to add).
std::string RepeatText(const ListRepeat& repeat);

// Marks `entry` (unused or reserved) used with `stamp` (19 characters, "%Y-%m-%d/%H:%M:%S"); false
// when the file could not be written (it is then unchanged).
bool MarkEntryUsed(const std::string& path, const ProvisionEntry& entry, const std::string& stamp);

enum class Reservation {
    Reserved,
    Taken,        // the line is no longer this unused entry: another program took it (or it was edited)
    Repeats,      // the list repeats a MAC or SN now: nothing of it may be sent
    NotWritable,  // the file could not be opened, locked or written
};
// Reserves an unused `entry` before its pair is sent; nothing may be sent unless Reserved. The
// list is checked for repeats under the same lock.
Reservation ReserveEntry(const std::string& path, const ProvisionEntry& entry, const std::string& stamp);
// Makes a reserved `entry` unused again: its pair was certainly not written.
bool ReleaseEntry(const std::string& path, const ProvisionEntry& entry);

// The local time as "%Y-%m-%d/%H:%M:%S".
std::string ProvisionStamp(std::time_t now);

// The two steps on a file's bytes, without I/O (the calls above read and replace the file).
// The first unused entry of `text` on a line that starts at `from` or later (the header never
// counts). A stamp keeps every line where it was, so offsets stay valid from one read to the next.
ListRead FindNextEntry(std::string_view text, ProvisionEntry& entry, std::uint64_t from = 0);
// Writes `stamp` into `entry`'s status in `text`; false (and `text` unchanged) unless `entry`
// still names one whole unused (or reserved) line of `text` with its MAC and serial.
bool StampEntry(std::string& text, const ProvisionEntry& entry, std::string_view stamp);
// The reservation and its release in `text`, under the same conditions (an unused line to
// reserve, a reserved one to release).
bool ReserveInText(std::string& text, const ProvisionEntry& entry, std::string_view stamp);
bool ReleaseInText(std::string& text, const ProvisionEntry& entry);

// The pairs one run of a program (a `provision` batch, a Fendrel session) has written into boxes,
// each as its identity write (ops::WriteSnMac's request) carried it.
class WrittenPairs {
public:
    void Add(const ExchangeRequest& write);
    bool HasMac(const MacAddress& mac) const;
    bool HasSn(std::string_view sn) const;

private:
    std::unordered_set<std::string> macs_, sns_;
};

enum class PairCheck { Free, MacOnLan, MacWritten, SnWritten };
// Whether an identity write may go out: its MAC must not answer on `lan` (a discovery made just
// before) and neither its MAC nor its SN may have been written in this run (a box written
// earlier may not answer any more, or not yet).
PairCheck CheckPair(const std::vector<DeviceRecord>& lan, const WrittenPairs& written, const ExchangeRequest& write);

}  // namespace fendrel
