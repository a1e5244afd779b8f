// A line-oriented key/value parser: splits its input into lines and hands
// lines whose leading key is listed in the derived class's key table to that
// key's handler. Fed in pieces of any size; a partial line waits for the rest.
#pragma once

#include "net/TextUtil.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

template <int KeyLevels>
class CCOPParser_T {
public:
    // A handler receives the text after the key separator (not trimmed).
    using KeyHandler = bool (CCOPParser_T::*)(const char* value, std::size_t length);
    struct KeyEntry {
        const char* keys[KeyLevels];
        int levels;  // 0 ends the table
        KeyHandler handler;
    };

    virtual ~CCOPParser_T() = default;

    // The table, ended by an entry with 0 levels; none by default.
    virtual const KeyEntry* KeyTable() const { return nullptr; }
    // Runs the handler of entry `index`; the template has none to run.
    virtual bool OnKey(int /*index*/, const char* /*value*/, std::size_t /*length*/) { return false; }

    // Takes lines until the input ends or a line handler sets the stop flag;
    // returns the position after the last byte taken. A trailing partial line
    // is kept for the next call. Lines keep a trailing CR if the sender used
    // CRLF.
    virtual const char* Feed(const char* data, std::size_t length) {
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
            line_.append(pos, delimiter);
            pos = delimiter + 1;
            // Moved out first: a handler may feed or reset the parser.
            const std::string line = std::move(line_);
            line_.clear();
            OnLine(line);
        }
        return pos;
    }

    // Key dispatch: the key is the trimmed text before the first separator
    // (the whole line without one), compared without regard to case.
    virtual bool OnLine(const std::string& line) {
        const KeyEntry* table = KeyTable();
        if (!table) return false;
        const std::size_t separator = line.find(keySeparator_);
        const std::string key = TrimText(std::string_view(line).substr(0, separator));
        const char* value = separator == std::string::npos ? line.data() : line.data() + separator + 1;
        const std::size_t valueLength = static_cast<std::size_t>(line.data() + line.size() - value);
        for (int i = 0; table[i].levels != 0; ++i) {
            if (table[i].levels == 1 && EqualsNoCase(key, table[i].keys[0])) return OnKey(i, value, valueLength);
        }
        return false;
    }

protected:
    bool stop_ = false;
    char lineDelimiter_ = '\n';
    char keySeparator_ = ':';
    std::string line_;
};
