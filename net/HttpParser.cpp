#include "net/HttpParser.h"

#include "net/TextUtil.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// TrimText without the copy: the parser looks at every line several times
// and keeps only what it hands on.
std::string_view trimView(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && kBlankSet.find(text[begin]) != std::string_view::npos) ++begin;
    while (end > begin && kBlankSet.find(text[end - 1]) != std::string_view::npos) --end;
    return text.substr(begin, end - begin);
}

}  // namespace

const CHttpParser::KeyEntry* CHttpParser::KeyTable() const {
    static const KeyEntry table[] = {
        {{"Content-Length"}, 1, static_cast<KeyHandler>(&CHttpParser::OnContentLength)},
        {{"Transfer-Encoding"}, 1, static_cast<KeyHandler>(&CHttpParser::OnTransferEncoding)},
        {{nullptr}, 0, nullptr},
    };
    return table;
}

bool CHttpParser::OnKey(int index, const char* value, std::size_t length) {
    return (this->*KeyTable()[index].handler)(value, length);
}

IHttpHandler* CHttpParser::SetHandler(IHttpHandler* handler) {
    IHttpHandler* previous = handler_;
    handler_ = handler;
    return previous;
}

void CHttpParser::ResetMessage() {
    stop_ = false;
    chunked_ = false;
    startLineSeen_ = false;
    headersComplete_ = false;
    contentLength_ = kNoContentLength;
    chunkSize_ = -1;
    received_ = 0;
    lastChunk_ = false;
    chunkDataEnded_ = false;
}

void CHttpParser::Reset() {
    ResetMessage();
    line_.clear();
    state_ = kHttpIdle;
    failed_ = false;
}

void CHttpParser::Fail() {
    failed_ = true;
    stop_ = true;
}

bool CHttpParser::OnContentLength(const char* value, std::size_t length) {
    bool digits = false;
    const std::int64_t n = ReadDecimal(std::string_view(value, length), &digits);
    // A length that is missing, negative or too large for the counters cannot
    // delimit a body: reading it as atoi would hand the handler a negative
    // byte count, or swallow the following message.
    if (!digits || n < 0 || n >= kNoContentLength) {
        Fail();
        return false;
    }
    chunked_ = false;
    received_ = 0;
    contentLength_ = static_cast<int>(n);
    return true;
}

bool CHttpParser::OnTransferEncoding(const char* value, std::size_t length) {
    std::string coding = TrimText(std::string_view(value, length), " \t\r\n");
    for (char& c : coding) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (coding != "identity") chunked_ = true;
    return true;
}

bool CHttpParser::ReadChunkSize(std::string_view line) {
    // Hex digits, then optionally extensions (";..."), blanks or the CR. A
    // line without digits, with a sign, or with anything else after the
    // digits is not a chunk size: taking it as 0 would end the body early
    // and report a truncated message as complete.
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::int64_t size = 0;
    const std::size_t first = i;
    for (; i < line.size() && hexValue(line[i]) >= 0; ++i) {
        size = size * 16 + hexValue(line[i]);
        if (size >= INT_MAX) return false;
    }
    if (i == first) return false;
    if (i < line.size() && line[i] != ';' && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') return false;
    chunkSize_ = static_cast<int>(size);
    return true;
}

const char* CHttpParser::Feed(const char* data, std::size_t length) {
    // Public like Write, so held to the same rule: no handler (or a failed
    // message), nothing taken.
    if (!handler_ || failed_) return data;
    // As the template splits lines, but a line that lies whole in `data`
    // is looked at where it is instead of being copied first; only a line
    // cut by the end of the data waits in the line buffer.
    const char* pos = data;
    const char* const end = data + length;
    while (!stop_) {
        const void* found =
            pos < end ? std::memchr(pos, lineDelimiter_, static_cast<std::size_t>(end - pos)) : nullptr;
        if (!found) {
            line_.append(pos, end);
            return end;
        }
        const char* delimiter = static_cast<const char*>(found);
        if (line_.empty()) {
            const std::string_view line(pos, static_cast<std::size_t>(delimiter - pos));
            pos = delimiter + 1;
            TakeLine(line);
        } else {
            line_.append(pos, delimiter);
            pos = delimiter + 1;
            const std::string line = std::move(line_);
            line_.clear();
            TakeLine(line);
        }
    }
    return pos;
}

bool CHttpParser::OnLine(const std::string& line) {
    if (!handler_ || failed_) return false;
    return TakeLine(line);
}

bool CHttpParser::TakeLine(std::string_view line) {
    if (!startLineSeen_) {
        // Blank lines before a start line (a peer's stray CRLF after the
        // previous message) are skipped.
        const std::string_view text = trimView(line);
        if (text.empty()) return true;
        state_ = kHttpStartLine;
        startLineSeen_ = true;
        const char* end = nullptr;
        const bool ok = handler_->OnStartLine(text.data(), text.size(), end);
        state_ = kHttpHeaders;
        if (!ok) Fail();
        return ok;
    }
    const bool blank = line.empty() || line[0] == '\r';
    if (!headersComplete_) {
        if (blank) {
            state_ = kHttpHeaders;
            headersComplete_ = true;
            if (!chunked_ && contentLength_ == kNoContentLength) contentLength_ = 0;
            handler_->OnHeadersComplete();
            stop_ = true;
            return false;
        }
        const std::string_view trimmed = trimView(line);
        const std::size_t separator = trimmed.find(keySeparator_);
        const std::string_view name = trimView(trimmed.substr(0, separator));
        const std::string_view value =
            separator == std::string_view::npos ? name : trimView(trimmed.substr(separator + 1));
        if (!name.empty()) handler_->OnHeader(std::string(name), std::string(value));
        // Only header lines are dispatched: a trailer after the last chunk
        // must not change how the next message is delimited. The key is the
        // name just found (the line's first separator lies after any
        // leading blanks); the key handler gets the untrimmed text after
        // the separator, or the whole line without one.
        const std::size_t rawSeparator = separator == std::string_view::npos
                                             ? std::string_view::npos
                                             : static_cast<std::size_t>(trimmed.data() - line.data()) + separator;
        return DispatchKey(name, line, rawSeparator);
    }
    if (lastChunk_) {
        // The first line after the zero-size chunk (the final blank line, or
        // a trailer) completes the message.
        ResetMessage();
        state_ = kHttpComplete;
        stop_ = true;
        return true;
    }
    if (chunked_ && chunkDataEnded_) {
        // The data of a chunk must be followed by its line end; anything
        // else means the chunk size was wrong, and the framing is lost.
        chunkDataEnded_ = false;
        if (line != "\r" && !line.empty()) {
            Fail();
            return false;
        }
        return true;
    }
    if (chunked_ && !blank) {
        received_ = 0;
        if (!ReadChunkSize(line)) {
            Fail();
            return false;
        }
        stop_ = true;
    }
    // A blank line before the first chunk size is skipped.
    return true;
}

bool CHttpParser::DispatchKey(std::string_view key, std::string_view line, std::size_t separator) {
    const KeyEntry* table = KeyTable();
    if (!table) return false;
    const char* value = separator == std::string_view::npos ? line.data() : line.data() + separator + 1;
    const std::size_t valueLength = static_cast<std::size_t>(line.data() + line.size() - value);
    for (int i = 0; table[i].levels != 0; ++i) {
        if (table[i].levels == 1 && EqualsNoCase(key, table[i].keys[0])) return OnKey(i, value, valueLength);
    }
    return false;
}

const char* CHttpParser::Write(const char* data, std::size_t length) {
    if (!handler_ || failed_) return data;
    const char* const end = data + length;
    if (state_ >= kHttpComplete) {
        state_ = kHttpIdle;
        // The stop flag that ended the previous message must not block the
        // start line of this one.
        stop_ = false;
    }
    const char* pos = data;
    if (!headersComplete_) {
        pos = Feed(pos, length);
        if (!headersComplete_ || failed_) return pos;
    } else if (chunked_ && lastChunk_) {
        return FinishChunked(pos, end);
    }
    return Body(pos, end);
}

const char* CHttpParser::FinishChunked(const char* pos, const char* end) {
    stop_ = false;
    return Feed(pos, static_cast<std::size_t>(end - pos));
}

const char* CHttpParser::Body(const char* pos, const char* end) {
    state_ = kHttpBody;
    if (chunked_) return ChunkedBody(pos, end);

    if (contentLength_ == 0) {
        ResetMessage();
        state_ = kHttpComplete;
        return pos;
    }
    const std::int64_t remaining = end - pos;
    const std::int64_t excess = received_ + remaining - contentLength_;
    const char* stoppedAt = nullptr;
    if (excess >= 0) {
        const std::int64_t take = remaining - excess;
        ResetMessage();
        state_ = kHttpComplete;
        if (!handler_->OnBody(pos, static_cast<std::size_t>(take), stoppedAt)) return stoppedAt;
        return pos + take;
    }
    received_ += static_cast<int>(remaining);
    if (!handler_->OnBody(pos, static_cast<std::size_t>(remaining), stoppedAt)) return stoppedAt;
    return end;
}

const char* CHttpParser::ChunkedBody(const char* pos, const char* end) {
    const char* stoppedAt = nullptr;
    for (;;) {
        stop_ = false;
        if (chunkSize_ == -1) {
            // The CRLF after a chunk's data, when it is all here, needs no
            // trip through the line splitter.
            if (chunkDataEnded_ && line_.empty() && end - pos >= 2 && pos[0] == '\r' && pos[1] == '\n') {
                chunkDataEnded_ = false;
                pos += 2;
            }
            pos = Feed(pos, static_cast<std::size_t>(end - pos));
            if (failed_ || chunkSize_ == -1) return pos;
        }
        if (chunkSize_ == 0) {
            state_ = kHttpLastChunk;
            lastChunk_ = true;
            return FinishChunked(pos, end);
        }
        const std::int64_t remaining = end - pos;
        const std::int64_t excess = received_ + remaining - chunkSize_;
        if (excess < 0) {
            received_ += static_cast<int>(remaining);
            if (!handler_->OnBody(pos, static_cast<std::size_t>(remaining), stoppedAt)) return stoppedAt;
            return end;
        }
        const std::int64_t take = remaining - excess;
        chunkSize_ = -1;
        received_ = 0;
        chunkDataEnded_ = true;
        if (!handler_->OnBody(pos, static_cast<std::size_t>(take), stoppedAt)) return stoppedAt;
        pos += take;
        if (excess == 0) return pos;
    }
}

bool CHttpHandler::OnHeader(const std::string& name, const std::string& value) {
    headers_.emplace(name, value);
    return true;
}

bool CHttpHandler::OnBody(const char* data, std::size_t length, const char*& end) {
    body_.append(data, length);
    end = data + length;
    return true;
}

const std::string* CHttpHandler::Header(const std::string& name, std::size_t n) const {
    auto [first, last] = headers_.equal_range(name);
    for (; first != last; ++first, n = n - 1) {
        if (n == 0) return &first->second;
    }
    return nullptr;
}

bool CRespondHandler::OnStartLine(const char* text, std::size_t length, const char*& end) {
    // The first three pieces between spaces (runs of spaces count as one),
    // as SplitText on " " gives them.
    std::string_view rest(text, length);
    std::string_view pieces[3];
    int count = 0;
    while (count < 3) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) break;
        rest.remove_prefix(begin);
        const std::size_t stop = std::min(rest.find(' '), rest.size());
        pieces[count++] = rest.substr(0, stop);
        rest.remove_prefix(stop);
    }
    // The reason phrase may be empty, and some servers drop the space
    // before it too ("HTTP/1.1 200"): version and status are what matter.
    if (count < 2) return false;
    version_.assign(pieces[0]);
    status_ = static_cast<int>(ReadDecimal(pieces[1]));
    // Cleared, not kept: a handler reused for the next message must not
    // report the previous reason. (No assign from the empty view: its null
    // data would reach memcpy.)
    if (count == 3) {
        reason_.assign(pieces[2]);
    } else {
        reason_.clear();
    }
    end = text + length;
    return true;
}
