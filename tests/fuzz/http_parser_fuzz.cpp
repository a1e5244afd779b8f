// Feeds arbitrary bytes to the HTTP parser twice: in one piece, and in
// pieces whose sizes the input itself chooses (one byte at a time
// included). Neither may read outside its buffer or stop making progress,
// and both must leave the same handler contents.
//
// Input: byte 0 holds the number of size bytes (low 3 bits); that many bytes
// follow, each giving a piece size (0 counts as 1), used in turn. With no
// size bytes every piece is one byte. The rest is the stream of responses.
#include "net/HttpParser.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

class Probe : public CRespondHandler {
public:
    const std::multimap<std::string, std::string>& Headers() const { return headers_; }
};

struct Outcome {
    std::string version, reason, body;
    int status = 0;
    std::multimap<std::string, std::string> headers;
    int messages = 0;  // complete messages seen
    bool failed = false;
    bool complete = false;  // the stream ended on a message boundary
};

// Writes `length` bytes in pieces of the given sizes, re-feeding what a
// Write leaves after a complete message, as a reader of replies does.
Outcome feed(const char* data, std::size_t length, const std::vector<std::size_t>& sizes) {
    Probe handler;
    CHttpParser parser(&handler);
    Outcome out;
    const char* pos = data;
    const char* const end = data + length;
    std::size_t next = 0;
    while (pos < end && !parser.Failed()) {
        const std::size_t size = sizes.empty() ? length : sizes[next++ % sizes.size()];
        const char* const pieceEnd = pos + std::min<std::size_t>(size, static_cast<std::size_t>(end - pos));
        while (pos < pieceEnd && !parser.Failed()) {
            const char* taken = parser.Write(pos, static_cast<std::size_t>(pieceEnd - pos));
            if (taken < pos || taken > pieceEnd) std::abort();  // outside the piece
            const bool done = parser.State() >= kHttpComplete;
            if (done) ++out.messages;
            // A parser that takes nothing without finishing a message or
            // failing would leave its reader waiting for ever.
            if (taken == pos && !done && !parser.Failed()) std::abort();
            pos = taken;
        }
    }
    out.version = handler.Version();
    out.reason = handler.Reason();
    out.status = handler.StatusCode();
    out.body = handler.Body();
    out.headers = handler.Headers();
    out.failed = parser.Failed();
    out.complete = parser.State() >= kHttpComplete;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t count = std::min<std::size_t>(data[0] & 7u, size - 1);
    std::vector<std::size_t> sizes;
    for (std::size_t i = 0; i < count; ++i) sizes.push_back(std::max<std::size_t>(data[1 + i], 1));
    if (sizes.empty()) sizes.push_back(1);
    const char* text = reinterpret_cast<const char*>(data + 1 + count);
    const std::size_t length = size - 1 - count;

    const Outcome whole = feed(text, length, {});
    const Outcome pieces = feed(text, length, sizes);
    if (whole.failed != pieces.failed || whole.messages != pieces.messages || whole.complete != pieces.complete ||
        whole.status != pieces.status || whole.version != pieces.version || whole.reason != pieces.reason ||
        whole.body != pieces.body || whole.headers != pieces.headers)
        std::abort();
    return 0;
}
