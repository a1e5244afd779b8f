#include "net/HttpParser.h"

#include "net/TextUtil.h"

#include <climits>
#include <cstdint>

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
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

bool CHttpParser::ReadChunkSize(const std::string& line) {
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

bool CHttpParser::OnLine(const std::string& line) {
    if (!startLineSeen_) {
        // Blank lines before a start line (a peer's stray CRLF after the
        // previous message) are skipped.
        if (TrimText(line).empty()) return true;
        state_ = kHttpStartLine;
        startLineSeen_ = true;
        const std::string text = TrimText(line);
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
        const std::string trimmed = TrimText(line);
        const std::size_t separator = trimmed.find(keySeparator_);
        const std::string name = TrimText(std::string_view(trimmed).substr(0, separator));
        const std::string value =
            separator == std::string::npos ? name : TrimText(std::string_view(trimmed).substr(separator + 1));
        if (!name.empty()) handler_->OnHeader(name, value);
        // Only header lines are dispatched: a trailer after the last chunk
        // must not change how the next message is delimited.
        return CCOPParser_T<1>::OnLine(line);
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
    const auto pieces = SplitText(std::string_view(text, length), " ");
    if (pieces.size() < 3) return false;
    version_ = pieces[0];
    status_ = static_cast<int>(ReadDecimal(pieces[1]));
    reason_ = pieces[2];
    end = text + length;
    return true;
}
