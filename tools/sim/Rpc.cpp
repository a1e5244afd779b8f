/*
 * Turns the bytes of a connection into requests and an appliance's answer back into bytes, without
 * touching a socket or a clock. The reader cuts one request at a time out of its buffer; answerRpc
 * takes that request, decodes the envelope in its body, looks the called method up in the service
 * table and fills an RpcAnswer with the reply body and the log fields. planReply then wraps the
 * answer in HTTP and splits it into timed pieces. Faults are spread over both steps: answerRpc
 * changes the content or sets flags, and planReply acts on the flags. A request that could not be
 * read skips answerRpc and goes through answerBadRequest instead.
 */
#include "tools/sim/Rpc.h"

#include <json/reader.h>
#include <json/writer.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>
#include <set>

namespace fendrel::sim {

namespace {

// The size check comes first because std::equal takes its length from a alone and would run past a
// shorter b. The casts matter too: tolower is undefined for a negative char.
bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The result is a view into the caller's text, so it must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Drops one '\r' at most, so lines may end in "\r\n" or in a bare "\n".
std::string_view withoutCr(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// Indented like the appliances' own writer, UTF-8 left as it is.
std::string styled(const Json::Value& v) {
    Json::StreamWriterBuilder w;
    w["indentation"] = "   ";
    w["emitUTF8"] = true;
    return Json::writeString(w, v) + "\n";
}

// On failure the parser's message goes to error if the caller gave one; on success error is left
// untouched.
std::optional<Json::Value> parseJson(std::string_view text, std::string* error = nullptr) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value v;
    std::string errors;
    if (!reader->parse(text.data(), text.data() + text.size(), &v, &errors)) {
        if (error) *error = errors;
        return std::nullopt;
    }
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct MethodName {
    std::string service, method;  // empty when the table has no such id
};

// Resolves a channel and an action through the service table the appliance
// published, so that a replaced table moves the ids with it.
MethodName resolve(const Json::Value& table, int channel, int action) {
    // Both names stay empty for an unknown channel; for a known channel with an unknown action
    // only the service is set. With the default table, channel 2 and action 1 give stick_service
    // and basic_diagnosis.
    MethodName out;
    if (!table.isObject()) return out;
    const auto& services = table["services"];
    if (!services.isArray()) return out;
    for (const auto& s : services) {
        if (!s.isObject() || !s["id"].isIntegral() || s["id"].asInt() != channel) continue;
        out.service = s["name"].isString() ? s["name"].asString() : "";
        // If two services share an id the later one wins, and clearing here keeps it from being
        // paired with a method of the earlier one.
        out.method.clear();
        if (!s["funcs"].isArray()) continue;
        for (const auto& f : s["funcs"])
            if (f.isObject() && f["id"].isIntegral() && f["id"].asInt() == action && f["name"].isString())
                out.method = f["name"].asString();
    }
    return out;
}

const char* faultName(RpcFault f) {
    switch (f) {
        case RpcFault::Silent:
            return "silent";
        case RpcFault::CloseEarly:
            return "close_early";
        case RpcFault::InvalidJson:
            return "invalid_json";
        case RpcFault::NoData:
            return "no_data";
        case RpcFault::None:
            break;
    }
    return "answer";
}

}  // namespace

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [n, v] : headers)
        if (equalsNoCase(n, name)) return v;
    return std::nullopt;
}

// Returns nothing so that next() can end with one statement. Once error_ is set, next() stops at
// its first line.
std::optional<HttpRequest> HttpRequestReader::fail(int status, std::string reason) {
    error_ = Error{status, std::move(reason)};
    buffer_.clear();
    return std::nullopt;
}

// An empty result means either that more bytes are needed or that the request was refused; error()
// tells them apart. One feed may bring several requests, so call this until it returns nothing.
std::optional<HttpRequest> HttpRequestReader::next() {
    if (error_) return std::nullopt;
    // Empty lines between requests are allowed before a request line.
    if (scanned_ == 0) {
        // Done only while nothing has been scanned: scanned_ is an offset into buffer_, and
        // erasing from the front later would shift it.
        std::size_t skip = 0;
        while (skip < buffer_.size() && (buffer_[skip] == '\r' || buffer_[skip] == '\n')) ++skip;
        buffer_.erase(0, skip);
    }

    // Find the empty line that ends the head, searching only new bytes.
    std::size_t headEnd = std::string::npos, bodyStart = 0;
    // The head ends at a '\n' followed by "\n" or "\r\n". headEnd lies just past that first '\n',
    // so the head keeps the end of its last line but not the empty line; bodyStart lies past the
    // empty line.
    for (std::size_t i = scanned_; i < buffer_.size(); ++i) {
        if (buffer_[i] != '\n') continue;
        if (i + 1 < buffer_.size() && buffer_[i + 1] == '\n') {
            headEnd = i + 1, bodyStart = i + 2;
            break;
        }
        if (i + 2 < buffer_.size() && buffer_[i + 1] == '\r' && buffer_[i + 2] == '\n') {
            headEnd = i + 1, bodyStart = i + 3;
            break;
        }
    }
    if (headEnd == std::string::npos) {
        // Without this cap a peer that never sends the empty line would make the buffer grow
        // without end.
        if (buffer_.size() > limits_.headBytes) return fail(431, "Request Header Fields Too Large");
        // The last two bytes may start the empty line; look at them again.
        scanned_ = buffer_.size() > 2 ? buffer_.size() - 2 : 0;
        return std::nullopt;
    }
    // The head can arrive complete in one large feed, so the cap is checked again here; it counts
    // the empty line as well.
    if (bodyStart > limits_.headBytes) return fail(431, "Request Header Fields Too Large");

    HttpRequest request;
    std::string_view head(buffer_.data(), headEnd);
    std::size_t lineEnd = head.find('\n');
    std::string_view line = withoutCr(head.substr(0, lineEnd));
    {
        std::vector<std::string_view> words;
        std::size_t pos = 0;
        // The loop runs up to and including line.size(), so a doubled or trailing space yields an
        // empty word. "GET / HTTP/1.1 " gives four words and is refused.
        while (pos <= line.size()) {
            std::size_t sp = line.find(' ', pos);
            if (sp == std::string_view::npos) sp = line.size();
            words.push_back(line.substr(pos, sp - pos));
            pos = sp + 1;
        }
        if (words.size() != 3 || words[0].empty() || words[1].empty() || words[2].substr(0, 7) != "HTTP/1.")
            return fail(400, "Bad Request");
        request.method = words[0];
        request.target = words[1];
        request.version = words[2];
    }
    // Stops at the '\n' that ends the head. A folded line, which starts with a blank, is refused
    // below, either for lacking a colon or for the blank in its name.
    while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
        const std::size_t start = lineEnd + 1;
        lineEnd = head.find('\n', start);
        line =
            withoutCr(head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start));
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 ||
            line.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
            return fail(400, "Bad Request");
        request.headers.emplace_back(line.substr(0, colon), trim(line.substr(colon + 1)));
    }

    // Stays 0 without a Content-Length, so such a request has an empty body and ends with its
    // head.
    std::size_t length = 0;
    bool lengthSeen = false;
    for (const auto& [name, value] : request.headers) {
        // Bodies are measured by Content-Length alone, so a chunked request is refused rather than
        // misread.
        if (equalsNoCase(name, "Transfer-Encoding") && !equalsNoCase(value, "identity"))
            return fail(501, "Not Implemented");
        if (!equalsNoCase(name, "Content-Length")) continue;
        std::size_t n = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        if (value.empty() || ec == std::errc::result_out_of_range) return fail(413, "Content Too Large");
        // from_chars stops at the first non-digit, so "12x" leaves end short of the value and is
        // refused. A repeated header passes only if it states the same number.
        if (ec != std::errc() || end != value.data() + value.size() || (lengthSeen && n != length))
            return fail(400, "Bad Request");
        length = n;
        lengthSeen = true;
    }
    // Judges the announced length, so an oversized body is refused before it arrives.
    if (length > limits_.bodyBytes) return fail(413, "Content Too Large");
    // bodyStart never exceeds the buffer size, so the subtraction cannot wrap.
    if (buffer_.size() - bodyStart < length) {
        scanned_ = headEnd > 0 ? headEnd - 1 : 0;  // finds the same end again once the body is in
        return std::nullopt;
    }
    request.body = buffer_.substr(bodyStart, length);
    // Bytes after the body belong to the next request and stay in the buffer.
    buffer_.erase(0, bodyStart + length);
    scanned_ = 0;
    return request;
}

std::string formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        // The 0x80 test keeps a locale that counts high bytes as letters from letting them through
        // unescaped.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // The high four bits come first: '{' is 0x7B and becomes "%7B". A space becomes "%20",
            // not '+'.
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> formDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // Both digits must be present: in "%4" i is 0 and i + 2 equals the size, so decoding
            // fails, while "%41" passes and gives 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<Envelope> decodeEnvelope(std::string_view formBody, std::string& error) {
    auto text = formDecode(formBody);
    if (!text) {
        error = "broken form escape";
        return std::nullopt;
    }
    auto doc = parseJson(*text, &error);
    if (!doc) return std::nullopt;
    if (!doc->isObject()) {
        error = "not an envelope (a JSON object)";
        return std::nullopt;
    }
    // A missing member reads as null here. It therefore fails the integer tests for type and
    // channel, but is accepted as an empty body.
    const auto& type = (*doc)["type"];
    const auto& channel = (*doc)["channel"];
    const auto& body = (*doc)["body"];
    if (!type.isIntegral() || !channel.isIntegral() || !(body.isString() || body.isNull())) {
        error = "not an envelope (integers \"type\" and \"channel\", text \"body\")";
        return std::nullopt;
    }
    return Envelope{type.asInt(), channel.asInt(), body.isString() ? body.asString() : std::string()};
}

std::string encodeEnvelope(const Envelope& envelope) {
    Json::Value v(Json::objectValue);
    v["type"] = envelope.type;
    v["channel"] = envelope.channel;
    v["body"] = envelope.body;
    return formEncode(styled(v));
}

Json::Value defaultServiceTable() {
    // Two services, so that a caller that does not look its ids up in the
    // table lands on the wrong one.
    auto func = [](int id, const char* name) {
        Json::Value f(Json::objectValue);
        f["id"] = id;
        f["name"] = name;
        return f;
    };
    Json::Value system(Json::objectValue);
    system["id"] = 1;
    system["name"] = "system_service";
    // Appending to the null member turns it into an array, the form resolve() requires.
    system["funcs"].append(func(1, "get_version"));
    Json::Value stick(Json::objectValue);
    stick["id"] = 2;
    stick["name"] = "stick_service";
    stick["funcs"].append(func(1, "basic_diagnosis"));
    Json::Value table(Json::objectValue);
    table["services"].append(system);
    table["services"].append(stick);
    return table;
}

// The body stays empty; planReply uses the status and reason only. The log tells 404 apart from
// the other refusals.
RpcAnswer answerBadRequest(int status, const std::string& reason) {
    RpcAnswer a;
    a.status = status;
    a.reason = reason;
    a.close = true;
    a.log["rpc"] = Json::Value();
    a.log["reply"] = status == 404 ? "not_found" : "bad_request";
    return a;
}

RpcAnswer answerRpc(const Appliance& appliance, const HttpRequest& request) {
    const auto& behaviour = appliance.rpc;
    const std::string host = request.header("Host").value_or("");

    // Method and target must match exactly, so a GET on the right path also gets 404.
    if (request.method != "POST" || request.target != "/rpccall") {
        auto a = answerBadRequest(404, "Not Found");
        a.log["http"] = request.method + " " + request.target;
        a.log["host"] = host;
        a.log["len"] = static_cast<Json::UInt64>(request.body.size());
        return a;
    }

    std::string error;
    auto envelope = decodeEnvelope(request.body, error);
    if (!envelope) {
        auto a = answerBadRequest(400, "Bad Request");
        a.log["error"] = error;
        a.log["host"] = host;
        a.log["len"] = static_cast<Json::UInt64>(request.body.size());
        return a;
    }

    RpcAnswer a;
    auto& log = a.log;
    log["host"] = host;
    log["len"] = static_cast<Json::UInt64>(request.body.size());
    log["type"] = envelope->type;
    log["channel"] = envelope->channel;

    const Json::Value table = behaviour.services.value_or(defaultServiceTable());
    // Channel -1 is handled before any lookup, so a service with that id in a replaced table is
    // never called.
    const bool tableRequest = envelope->channel == -1;
    Json::Value result;
    std::string replyName = "answer";
    if (tableRequest) {
        log["rpc"] = "services";
        result = table;
    } else {
        // If the payload is unusable the lookup still runs with -1. The default table has no such
        // action, so the caller gets "no such method" in a normal 200 reply.
        int action = -1;
        auto payload = parseJson(envelope->body);
        if (payload && payload->isObject() && (*payload)["action"].isIntegral()) {
            action = (*payload)["action"].asInt();
            log["action"] = action;
            log["parameters"] = (*payload)["parameters"];
        } else {
            log["error"] = "the call payload has no integer \"action\"";
        }
        const auto name = resolve(table, envelope->channel, action);
        log["service"] = name.service.empty() ? Json::Value() : Json::Value(name.service);
        log["rpc"] = name.method.empty() ? Json::Value() : Json::Value(name.method);
        // Dispatch goes by name, so a replaced table may renumber the ids but must keep these
        // names to reach the methods.
        if (name.service == "stick_service" && name.method == "basic_diagnosis") {
            // A configured result replaces the whole object, whereas a configured diagnosis
            // replaces only its "data".
            if (behaviour.result) {
                result = *behaviour.result;
            } else {
                result["data"] = behaviour.diagnosis.value_or(appliance.diagnosis);
            }
        } else if (name.service == "system_service" && name.method == "get_version") {
            result["data"] = appliance.version;
        } else {
            result["error"] = "no such method";
            replyName = "unknown";
        }
    }

    // Faults come after the lookup, so the log still names the method that was called. CloseEarly
    // keeps the full body, which planReply needs in order to cut it.
    if (behaviour.faultApplies(tableRequest)) {
        replyName = faultName(behaviour.fault);
        a.silent = behaviour.fault == RpcFault::Silent;
        a.closeEarly = behaviour.fault == RpcFault::CloseEarly;
        if (behaviour.fault == RpcFault::NoData) {
            result = Json::Value(Json::objectValue);
            result["code"] = 0;
        }
    }
    // The escapes stay valid, so form decoding succeeds and the failure shows up only when the
    // caller parses the JSON.
    if (behaviour.faultApplies(tableRequest) && behaviour.fault == RpcFault::InvalidJson)
        a.body = formEncode("{\n   \"body\" : \"{\\n   \\\"data\\\" : ");  // cut off mid-member
    else
        a.body = encodeEnvelope(Envelope{1, envelope->channel, styled(result)});
    log["reply"] = replyName;
    return a;
}

// The order counts: chunk framing first, then the early cut, then the split into pieces, so that
// the cut can fall inside a chunk and the pieces end at the cut.
ReplyPlan planReply(const RpcAnswer& answer, const RpcBehaviour& behaviour) {
    ReplyPlan plan;
    // No pieces and closeAfter false: nothing is sent and the plan does not ask for a close.
    if (answer.silent) return plan;
    if (answer.status != 200) {
        // Refusals go out plainly: the behaviours shape service replies only.
        plan.pieces.push_back({"HTTP/1.1 " + std::to_string(answer.status) + " " + answer.reason +
                                   "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                               0});
        plan.closeAfter = true;
        return plan;
    }

    std::string head = "HTTP/1.1 200 OK\r\nCache-Control: no-cache\r\nContent-Type: text/json\r\n";
    std::string body;
    if (behaviour.chunkBytes > 0) {
        head += "Transfer-Encoding: chunked\r\n\r\n";
        static constexpr char kHex[] = "0123456789abcdef";
        for (std::size_t pos = 0; pos < answer.body.size(); pos += behaviour.chunkBytes) {
            const auto piece = std::string_view(answer.body).substr(pos, behaviour.chunkBytes);
            std::string size;
            // Builds the size in hex from the lowest digit up: 26 bytes give 'a', then '1' in
            // front, "1a". A piece is never empty here, so the size has at least one digit.
            for (std::size_t n = piece.size(); n; n >>= 4) size.insert(size.begin(), kHex[n & 15]);
            body += size + "\r\n";
            body += piece;
            body += "\r\n";
        }
        // The zero-length chunk ends the body; an empty body consists of it alone.
        body += "0\r\n\r\n";
    } else {
        head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n\r\n";
        body = answer.body;
    }
    std::string whole = head + body;

    plan.closeAfter = answer.close;
    if (answer.closeEarly) {
        // closeAfter counts from the first byte of the response, head included. When it is 0 the
        // cut falls halfway through the framed body.
        std::size_t cut = behaviour.closeAfter ? behaviour.closeAfter : head.size() + body.size() / 2;
        // At least one byte is held back even if the cut lies beyond the end, so the reply is
        // short of what its head or chunk framing promises.
        whole.resize(std::min(cut, whole.size() - 1));
        plan.closeAfter = true;
    }

    if (behaviour.pieceBytes == 0) {
        plan.pieces.push_back({std::move(whole), behaviour.delayMs});
    } else {
        // With 250 bytes and pieceBytes 100 the pieces are 100, 100 and 50 bytes long; the first
        // waits delayMs, the others pieceDelayMs.
        for (std::size_t pos = 0; pos < whole.size(); pos += behaviour.pieceBytes)
            plan.pieces.push_back(
                {whole.substr(pos, behaviour.pieceBytes), pos == 0 ? behaviour.delayMs : behaviour.pieceDelayMs});
    }
    return plan;
}

std::vector<RpcAddress> rpcAddresses(const Fleet& fleet) {
    std::vector<RpcAddress> out;
    std::set<std::uint32_t> seen;
    for (std::size_t i = 0; i < fleet.size(); ++i) {
        in_addr addr{};
        // Skips an entry whose text is not a dotted IPv4 address, an empty one included.
        if (inet_pton(AF_INET, fleet[i].factory.wired.ip.c_str(), &addr) != 1) continue;
        const std::uint32_t v = ntohl(addr.s_addr);
        const std::uint32_t top = v >> 24;
        // Unicast only: not 0/8, loopback, multicast or the reserved block.
        if (top == 0 || top == 127 || top >= 224) continue;
        // A later appliance with the same address is dropped, so the index stored for an address
        // is that of its first owner.
        if (!seen.insert(v).second) continue;
        char text[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &addr, text, sizeof text);
        out.push_back({text, i});
    }
    return out;
}

}  // namespace fendrel::sim
