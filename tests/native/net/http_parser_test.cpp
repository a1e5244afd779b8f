// The incremental HTTP parser: what a response leaves in the handler, fed
// whole and in pieces, and how malformed input is refused.
#include "net/HttpParser.h"
#include "net/TextUtil.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// What a parse leaves behind, compared as a whole.
struct Outcome {
    // The defaults are those of a parse that never started. Outcomes are built by position in
    // outcomeOf, so the order of these members has to match the list there.
    int state = 0;
    bool failed = false;
    int status = 0;
    std::string version, reason, body;
    std::multimap<std::string, std::string> headers;
    // Compares every member. Headers with equal names keep their insertion order in a multimap, so
    // a changed arrival order of repeated headers counts as a difference too.
    bool operator==(const Outcome&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages. Only the
// number of headers is printed, so two outcomes that differ just in header text print alike.
void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "state " << o.state << (o.failed ? " failed" : "") << ", " << o.version << " " << o.status << " " << o.reason
        << ", " << o.headers.size() << " headers, body \"" << o.body << "\"";
}

// Opens up the complete header collection, which the lookup by name and index cannot list.
class RecordingHandler : public CRespondHandler {
public:
    const std::multimap<std::string, std::string>& headers() const { return headers_; }
};

Outcome outcomeOf(const CHttpParser& parser, const RecordingHandler& h) {
    return {parser.State(), parser.Failed(), h.StatusCode(), h.Version(), h.Reason(), h.Body(), h.headers()};
}

// Feeds `text` in pieces whose sizes come from `pieceSize`.
template <class PieceSize>
Outcome parseInPieces(const std::string& text, PieceSize pieceSize) {
    RecordingHandler handler;
    CHttpParser parser(&handler);
    // The position advances by the piece size whatever Write returns, so the text should hold a
    // single message. pieceSize must not return zero, or the loop would never end. With 13 bytes
    // and a size of 5 the pieces are 5, 5 and 3.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = std::min(pieceSize(), text.size() - at);
        parser.Write(text.data() + at, n);
        at += n;
    }
    return outcomeOf(parser, handler);
}

Outcome parseWhole(const std::string& text) {
    // The first piece is already the full length, so Write is called once, or not at all for empty
    // text.
    return parseInPieces(text, [&] { return text.size(); });
}

struct ResponseCase {
    const char* name;
    std::string text;
    int status;
    std::string body;
};

// The table is built on the first call and shared by the tests through the reference.
const std::vector<ResponseCase>& responses() {
    // Chunk sizes are hexadecimal: the 10 in chunks_ext_trailer announces 16 bytes, which gives a
    // body of 3 + 16 = 19. That text also ends right after its trailer line, with no blank line,
    // and still has to complete. In later_length_wins the body is two plain bytes although chunked
    // was named first. The explicit 42 in binary_body is 38 bytes of head plus 4 of body; without
    // it the string would end at the zero byte.
    static const std::vector<ResponseCase> cases = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Type: text/json\r\nContent-Length: 5\r\n\r\nhello", 200, "hello"},
        {"one_chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 200, "hello"},
        {"chunks_ext_trailer",
         "HTTP/1.1 200 OK\r\ntransfer-encoding:  Chunked \r\n\r\n3;x=y\r\nabc\r\n10\r\n0123456789abcdef\r\n0\r\n"
         "X-Trailer: 1\r\n",
         200, "abc0123456789abcdef"},
        {"identity_with_length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: identity\r\nContent-Length: 3\r\n\r\nabc", 200,
         "abc"},
        {"later_length_wins", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nCONTENT-LENGTH: 2\r\n\r\nok", 200,
         "ok"},
        {"no_length_no_body", "HTTP/1.1 204 No Content\r\nServer: x\r\n\r\n", 204, ""},
        {"zero_length", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 200, ""},
        {"bare_lf", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nab\n1\nc\n0\n\n", 200, "abc"},
        {"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 1\r\n\r\nx", 404, "x"},
        {"stray_blank_line_first", "\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi", 200, "hi"},
        {"no_reason_phrase", "HTTP/1.1 200\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"empty_reason_phrase", "HTTP/1.1 301 \r\nContent-Length: 0\r\n\r\n", 301, ""},
        {"binary_body", std::string("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n\0\n\r\xff", 42), 200,
         std::string("\0\n\r\xff", 4)},
    };
    return cases;
}

TEST(HttpParser, ResponsesGiveStatusAndBody) {
    for (const auto& c : responses()) {
        SCOPED_TRACE(c.name);
        const Outcome o = parseWhole(c.text);
        EXPECT_EQ(o.state, kHttpComplete);
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.version, "HTTP/1.1");
        EXPECT_EQ(o.body, c.body);
    }
}

// The parser keeps no state that depends on where the input was cut.
TEST(HttpParser, AnySplitGivesTheSameHandlerContents) {
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 random(20260);
    for (const auto& c : responses()) {
        SCOPED_TRACE(c.name);
        const Outcome whole = parseWhole(c.text);
        // Size 1 cuts at every possible place, including between CR and LF and inside chunk sizes;
        // the largest size repeats the whole parse.
        for (std::size_t size = 1; size <= c.text.size(); ++size)
            ASSERT_EQ(parseInPieces(c.text, [&] { return size; }), whole) << "pieces of " << size;
        // Mixed sizes reach combinations that equal pieces miss, such as a long piece followed by
        // a cut inside a line ending. The generator runs on between rounds, so each one draws new
        // sizes.
        for (int round = 0; round < 200; ++round) {
            std::uniform_int_distribution<std::size_t> pick(1, 9);
            ASSERT_EQ(parseInPieces(c.text, [&] { return pick(random); }), whole) << "round " << round;
        }
    }
}

TEST(HttpParser, StartLineGivesVersionStatusAndFirstReasonWord) {
    struct Case {
        const char* line;
        int status;
        const char* reason;
    };
    // Only the first word of the reason is kept, so Not Found becomes Not. Repeated and trailing
    // spaces must not produce an empty status or shift the fields.
    const Case cases[] = {
        {"HTTP/1.1 404 Not Found", 404, "Not"},
        {"HTTP/1.1 200", 200, ""},
        {"HTTP/1.1 200 ", 200, ""},
        {"HTTP/1.1  204  ", 204, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // With no length header the message is complete at the blank line.
        const Outcome o = parseWhole(std::string(c.line) + "\r\n\r\n");
        EXPECT_FALSE(o.failed);
        EXPECT_EQ(o.state, kHttpComplete);
        EXPECT_EQ(o.version, "HTTP/1.1");
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.reason, c.reason);
    }
}

// A handler reads one message after another on a kept-alive connection: a
// reply without a reason must not report the previous reply's.
TEST(HttpParser, MissingReasonClearsThePreviousOne) {
    RecordingHandler h;
    CHttpParser parser(&h);
    const std::string text = "HTTP/1.1 404 Not Found\r\n\r\nHTTP/1.1 200\r\n\r\n";
    // Write stops at the end of the first message, 26 bytes in, and returns the position from
    // which the second call has to continue.
    const char* at = parser.Write(text.data(), text.size());
    EXPECT_EQ(h.Reason(), "Not");
    // No Reset is needed between the messages: a completed parser starts the next one by itself.
    parser.Write(at, static_cast<std::size_t>(text.data() + text.size() - at));
    EXPECT_EQ(parser.State(), kHttpComplete);
    EXPECT_EQ(h.StatusCode(), 200);
    EXPECT_EQ(h.Reason(), "");
}

TEST(HttpParser, HeaderLookupIsCaseSensitiveAndKeepsArrivalOrder) {
    RecordingHandler h;
    CHttpParser parser(&h);
    // The lower-case length header must still frame the body, while lookups through Header want
    // the exact spelling. The X-A values differ in surrounding spaces, which are trimmed from the
    // stored value.
    const std::string text = "HTTP/1.1 200 OK\r\ncontent-length: 2\r\nX-A:  first \r\nX-A: second\r\nNoColon\r\n\r\nab";
    parser.Write(text.data(), text.size());
    ASSERT_EQ(parser.State(), kHttpComplete);
    EXPECT_EQ(h.Body(), "ab");  // the key table matched "content-length"
    ASSERT_NE(h.Header("content-length"), nullptr);
    EXPECT_EQ(*h.Header("content-length"), "2");
    EXPECT_EQ(h.Header("Content-Length"), nullptr);
    ASSERT_NE(h.Header("X-A", 1), nullptr);
    EXPECT_EQ(*h.Header("X-A", 0), "first");
    EXPECT_EQ(*h.Header("X-A", 1), "second");
    // An index past the last header of that name gives null, so callers can count upwards until
    // they meet it.
    EXPECT_EQ(h.Header("X-A", 2), nullptr);
    ASSERT_NE(h.Header("NoColon"), nullptr);  // a line without separator is name and value
    EXPECT_EQ(*h.Header("NoColon"), "NoColon");
}

TEST(HttpParser, BytesAfterAMessageBelongToTheNext) {
    RecordingHandler h;
    CHttpParser parser(&h);
    const std::string first = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    const std::string second = "HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nxy\r\n0\r\n\r\n";
    const std::string third = "HTTP/1.1 202 Accepted\r\nContent-Length: 1\r\n\r\nz";
    const std::string text = first + second + third;

    // All three messages are offered at once. Each call may take only one, so that the caller can
    // read status and headers before the next message replaces the status.
    const char* at = parser.Write(text.data(), text.size());
    EXPECT_EQ(parser.State(), kHttpComplete);
    EXPECT_EQ(at, text.data() + first.size());  // the second message is not taken yet
    // The chunked message has to be consumed through the blank line after its zero chunk; a
    // leftover CR LF would move the start of the third.
    at = parser.Write(at, static_cast<std::size_t>(text.data() + text.size() - at));
    EXPECT_EQ(parser.State(), kHttpComplete);
    EXPECT_EQ(h.StatusCode(), 201);
    parser.Write(at, static_cast<std::size_t>(text.data() + text.size() - at));
    EXPECT_EQ(parser.State(), kHttpComplete);
    EXPECT_EQ(h.StatusCode(), 202);
    EXPECT_EQ(h.Body(), "xyz");  // the handler's body grows across messages
}

// Malformed framing must stop the message, never complete it with a wrong
// body or hand the handler a bad length.
TEST(HttpParser, MalformedMessagesFailAndTakeNothingMore) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The two overflow cases, 99999999999 and the nine digits FFFFFFFFF, both exceed 32 bits. In
    // chunk_data_too_long the size says 2, so after ab a line end is due but cd follows.
    const Case cases[] = {
        {"one_word_start_line", "HTTP/1.1\r\nContent-Length: 1\r\n\r\nx"},
        {"negative_length", "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\nhello"},
        {"length_without_digits", "HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nhello"},
        {"length_overflows", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nhello"},
        {"chunk_size_not_hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"},
        {"chunk_size_negative", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-5\r\nhello\r\n0\r\n\r\n"},
        {"chunk_size_overflows", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFFF\r\nab\r\n"},
        {"chunk_data_too_long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabcd\r\n0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHandler h;
        CHttpParser parser(&h);
        parser.Write(c.text.data(), c.text.size());
        EXPECT_TRUE(parser.Failed());
        // States are ordered with kHttpComplete above those of an unfinished message, so this
        // holds wherever in the message the parser gave up.
        EXPECT_LT(parser.State(), kHttpComplete);
        const std::string more = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
        // A failed parser returns the pointer it was given, meaning that it took no byte, even
        // from a well-formed message.
        EXPECT_EQ(parser.Write(more.data(), more.size()), more.data());
        EXPECT_LT(parser.State(), kHttpComplete);

        parser.Reset();  // a reset parser takes the next message
        // The handler is the same one as before the failure, so Reset keeps it attached.
        parser.Write(more.data(), more.size());
        EXPECT_EQ(parser.State(), kHttpComplete);
    }
}

TEST(HttpParser, WithoutHandlerNothingIsTaken) {
    CHttpParser parser;
    const std::string text = "HTTP/1.1 200 OK\r\n\r\n";
    // Through every public entry: the line-level ones are callable too.
    EXPECT_EQ(parser.Write(text.data(), text.size()), text.data());
    EXPECT_EQ(parser.Feed(text.data(), text.size()), text.data());
    // The line keeps its CR, as it would after a split at LF.
    EXPECT_FALSE(parser.OnLine("HTTP/1.1 200 OK\r"));
    EXPECT_EQ(parser.State(), kHttpIdle);
    RecordingHandler h;
    EXPECT_EQ(parser.SetHandler(&h), nullptr);
    // The same text now completes, which shows that the refused calls left nothing behind in the
    // parser.
    parser.Write(text.data(), text.size());
    EXPECT_EQ(parser.State(), kHttpComplete);
}

TEST(TextUtil, TrimAndSplit) {
    // Without further arguments, spaces, tabs, CR and LF go from both ends and inner spaces stay.
    // The two flags below select the left and the right end.
    EXPECT_EQ(TrimText(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimText("xxaxx", "x", true, false), "axx");
    EXPECT_EQ(TrimText("xxaxx", "x", false, true), "xxa");
    EXPECT_EQ(TrimText(" \r\n"), "");
    // Adjacent, trailing or sole separators yield no empty parts, so a::b:: gives two parts and a
    // string of spaces gives none.
    EXPECT_EQ(SplitText("HTTP/1.1  404 Not Found", " "), (std::vector<std::string>{"HTTP/1.1", "404", "Not", "Found"}));
    EXPECT_EQ(SplitText("a::b::", "::"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitText("   ", " ").empty());
}

}  // namespace
