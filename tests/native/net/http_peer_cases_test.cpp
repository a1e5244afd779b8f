// A peer's test suite: the response cases of Debian's http-parser test
// program, as data (tools: http_peer_cases.py turns its table into JSON),
// run against our parser. Where our parser differs by design the case says
// what it does instead; docs/rpc.md lists those cases and why.
#include "net/HttpParser.h"
#include "net/TextUtil.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#ifndef FENDREL_HTTP_PEER_CASES
#error "FENDREL_HTTP_PEER_CASES names the cases' JSON file"
#endif

namespace {

// The JSON holds each byte as one character (U+0000..U+00FF); jsoncpp hands
// them over in UTF-8.
std::string bytesOf(const Json::Value& v) {
    const std::string utf8 = v.asString();
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80 || i + 1 == utf8.size()) {
            out += static_cast<char>(b);
        } else {
            out += static_cast<char>(((b & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
    }
    return out;
}

// How our parser reads a case where it differs from the peer by design.
enum class Design {
    Same,
    // No Content-Length and no chunked coding: the message ends at the blank
    // line with an empty body; reading until the connection closes is not
    // supported. The bytes after the headers are not taken.
    NoReadUntilClose,
    // No protocol upgrade: the bytes after the headers are the body as
    // Content-Length or chunked coding say, or (without either) not taken.
    NoUpgrade,
    // Any Transfer-Encoding other than "identity" means chunked, and
    // "identity" leaves the mode as it was: the peer reads these bodies until
    // the connection closes, we read the chunks.
    TransferEncodingRule,
};

const std::map<std::string, Design>& designDifferences() {
    static const std::map<std::string, Design> d = {
        {"no content-length response", Design::NoReadUntilClose},
        {"404 no headers no body", Design::NoReadUntilClose},
        {"no carriage ret", Design::NoReadUntilClose},
        {"http version 0.9", Design::NoReadUntilClose},
        {"neither content-length nor transfer-encoding response", Design::NoReadUntilClose},
        {"HTTP/1.0 with keep-alive and EOF-terminated 200 status", Design::NoReadUntilClose},
        {"HTTP/1.1 with an EOF-terminated 200 status", Design::NoReadUntilClose},
        {"HTTP 200 response with Upgrade header", Design::NoReadUntilClose},
        {"HTTP 101 response with Upgrade header", Design::NoUpgrade},
        {"HTTP 101 response with Upgrade and Content-Length header", Design::NoUpgrade},
        {"HTTP 101 response with Upgrade and Transfer-Encoding header", Design::NoUpgrade},
        {"HTTP 200 response with `chunked` being *not last* Transfer-Encoding", Design::TransferEncodingRule},
        {"HTTP 200 response with `chunked` and duplicate Transfer-Encoding", Design::TransferEncodingRule},
    };
    return d;
}

// Records each body piece, so that a chunked body shows its chunks.
class PieceHandler : public CRespondHandler {
public:
    bool OnBody(const char* data, std::size_t length, const char*& end) override {
        pieces.push_back(static_cast<int>(length));
        return CRespondHandler::OnBody(data, length, end);
    }
    std::vector<int> pieces;
};

std::vector<Json::Value> loadCases() {
    std::ifstream in(FENDREL_HTTP_PEER_CASES, std::ios::binary);
    Json::Value all;
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!in || !Json::parseFromStream(builder, in, &all, &errors)) return {};
    return std::vector<Json::Value>(all.begin(), all.end());
}

class PeerResponses : public testing::TestWithParam<Json::Value> {};

TEST_P(PeerResponses, ParseAsThePeerExpectsOrAsDesigned) {
    const Json::Value& c = GetParam();
    const std::string raw = bytesOf(c["raw"]);
    const auto diff = designDifferences().find(c["name"].asString());
    const Design design = diff == designDifferences().end() ? Design::Same : diff->second;

    PieceHandler h;
    CHttpParser parser(&h);
    const char* stopped = parser.Write(raw.data(), raw.size());
    ASSERT_FALSE(parser.Failed());
    EXPECT_EQ(parser.State(), kHttpComplete);

    // Start line: status and version as given; the reason is its first word.
    EXPECT_EQ(h.StatusCode(), c["status_code"].asInt());
    EXPECT_EQ(h.Version(), "HTTP/" + c["http_major"].asString() + "." + c["http_minor"].asString());
    const std::string status = bytesOf(c["response_status"]);
    EXPECT_EQ(h.Reason(), status.substr(0, status.find(' ')));

    // Every header, in order under its name; values lose their surrounding
    // blanks ("Content-Length:  219  " is "219").
    const Json::Value& headers = c["headers"];
    EXPECT_EQ(h.HeaderCount(), headers.size());
    std::map<std::string, std::size_t> seen;
    for (const Json::Value& pair : headers) {
        const std::string name = bytesOf(pair[0]);
        const std::string* got = h.Header(name, seen[name]++);
        ASSERT_NE(got, nullptr) << name;
        EXPECT_EQ(*got, TrimText(bytesOf(pair[1]))) << name;
    }

    const std::string body = bytesOf(c["body"]);
    const std::size_t headEnd =
        raw.find("\r\n\r\n") != std::string::npos ? raw.find("\r\n\r\n") + 4 : raw.find("\n\n") + 2;
    switch (design) {
        case Design::Same:
            EXPECT_EQ(h.Body(), body);
            EXPECT_EQ(stopped, raw.data() + raw.size());  // every byte belongs to the message
            if (c["chunk_lengths"].isArray() && c["chunk_lengths"].size() > 0) {
                std::vector<int> chunks;
                for (const Json::Value& n : c["chunk_lengths"]) chunks.push_back(n.asInt());
                EXPECT_EQ(h.pieces, chunks);
            }
            break;
        case Design::NoReadUntilClose:
            EXPECT_EQ(h.Body(), "");
            EXPECT_EQ(stopped, raw.data() + headEnd);
            break;
        case Design::NoUpgrade: {
            // The peer's body plus its upgraded bytes are what follows the head;
            // we take what the head's framing says and leave the rest.
            EXPECT_EQ(bytesOf(c["upgrade"]), "proto");
            const std::string rest = raw.substr(headEnd);
            EXPECT_EQ(rest.compare(rest.size() - 5, 5, "proto"), 0);
            EXPECT_EQ(h.Body(), body);
            EXPECT_EQ(stopped, raw.data() + raw.size() - 5);
            break;
        }
        case Design::TransferEncodingRule:
            EXPECT_EQ(h.Body(), "OK");
            EXPECT_EQ(stopped, raw.data() + raw.size());
            break;
    }

    // Fed a byte at a time, the handler ends up the same (the keep-alive
    // reading of one message after another rests on this framing).
    PieceHandler one;
    CHttpParser byByte(&one);
    for (std::size_t i = 0; i < raw.size() && byByte.State() != kHttpComplete; ++i) byByte.Write(&raw[i], 1);
    EXPECT_EQ(byByte.State(), kHttpComplete);
    EXPECT_EQ(one.Body(), h.Body());
    EXPECT_EQ(one.HeaderCount(), h.HeaderCount());
}

INSTANTIATE_TEST_SUITE_P(HttpParserDebian, PeerResponses, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<Json::Value>& param) {
                             return "case" + std::to_string(param.index);
                         });

TEST(PeerResponsesLoaded, AllThirtyOneCases) {
    EXPECT_EQ(loadCases().size(), 31u);
}

}  // namespace
