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
// list never lose each other's marks.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace fendrel {

// One line of a provisioning list file: a MAC text, a serial text and where the line lies.
struct ProvisionEntry {
    std::string mac;              // as written in the file (ANSI), at most 19 characters
    std::string sn;               // likewise
    std::uint64_t lineStart = 0;  // offset of the line's first byte
    std::uint64_t lineEnd = 0;    // offset just after the line (after its line end, or the file's end)
};

enum class ListRead { Found, None, Unreadable };

// The first unused entry of the file at `path` (the header line is skipped).
ListRead ReadNextEntry(const std::string& path, ProvisionEntry& entry);

// Marks `entry` (unused or reserved) used with `stamp` (19 characters, "%Y-%m-%d/%H:%M:%S"); false
// when the file could not be written (it is then unchanged).
bool MarkEntryUsed(const std::string& path, const ProvisionEntry& entry, const std::string& stamp);
// Reserves an unused `entry` before its pair is sent; false (nothing may be sent) when the file
// cannot be written or the line is no longer unused (another program took it).
bool ReserveEntry(const std::string& path, const ProvisionEntry& entry, const std::string& stamp);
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

}  // namespace fendrel
