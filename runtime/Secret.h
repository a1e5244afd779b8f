// A text that must not outlive its use: a WiFi password on its way from the
// edit or the command line to the datagram. Its storage is zeroed when it is
// cleared, destroyed or grown, and a move hands the storage over whole, so
// no copy is left behind in memory the allocator takes back. It cannot be
// copied; a view of it is for code that reads it in place.
//
//     sys::Secret password;
//     password.assign(line);       // line is wiped by its owner
//     writeWifiTyped(job, ssid, password.view());
//
// secureWipe zeroes bytes in a way the optimiser cannot drop, for buffers
// that hold a secret but are not a Secret (a datagram, a std::string).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace sys {

void secureWipe(void* data, std::size_t size) noexcept;

// The whole storage of `text` (its capacity, not only its size).
template <class Char>
void secureWipe(std::basic_string<Char>& text) noexcept {
    secureWipe(text.data(), (text.capacity() + 1) * sizeof(Char));
    text.clear();
}

template <class Char>
class BasicSecret {
public:
    using View = std::basic_string_view<Char>;

    BasicSecret() = default;
    // Implicit, so that a literal (a test's password) reads as one.
    BasicSecret(View text) { assign(text); }
    BasicSecret(const Char* text) { assign(View(text)); }
    ~BasicSecret() { release(); }
    BasicSecret(const BasicSecret&) = delete;
    BasicSecret& operator=(const BasicSecret&) = delete;
    BasicSecret(BasicSecret&& other) noexcept { take(other); }
    BasicSecret& operator=(BasicSecret&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    View view() const { return View(data_ == nullptr ? empty_ : data_, size_); }
    const Char* data() const { return data_ == nullptr ? empty_ : data_; }
    // Room to fill in place (a conversion writes here); size() units of it.
    Char* data() { return data_ == nullptr ? empty_ : data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Char back() const { return data_[size_ - 1]; }

    // Zeroes the text; the storage stays for the next use.
    void clear() noexcept {
        if (data_ != nullptr) secureWipe(data_, capacity_ * sizeof(Char));
        size_ = 0;
    }
    void reserve(std::size_t units) {
        if (units <= capacity_) return;
        Char* grown = new Char[units]();
        for (std::size_t i = 0; i < size_; ++i) grown[i] = data_[i];
        if (data_ != nullptr) {
            secureWipe(data_, capacity_ * sizeof(Char));
            delete[] data_;
        }
        data_ = grown;
        capacity_ = units;
    }
    // `units` zeroed units (what was there beyond them is wiped).
    void resize(std::size_t units) {
        reserve(units);
        for (std::size_t i = units; i < size_; ++i) data_[i] = Char{};
        for (std::size_t i = size_; i < units; ++i) data_[i] = Char{};
        size_ = units;
    }
    void assign(View text) {
        clear();
        append(text);
    }
    void append(View text) {
        if (text.empty()) return;
        grow(size_ + text.size());
        for (Char c : text) data_[size_++] = c;
    }
    void push_back(Char c) {
        grow(size_ + 1);
        data_[size_++] = c;
    }
    void pop_back() noexcept {
        if (size_ != 0) data_[--size_] = Char{};
    }
    // Drops the first `units` units.
    void eraseFront(std::size_t units) noexcept {
        if (units > size_) units = size_;
        for (std::size_t i = units; i < size_; ++i) data_[i - units] = data_[i];
        for (std::size_t i = size_ - units; i < size_; ++i) data_[i] = Char{};
        size_ -= units;
    }

private:
    void grow(std::size_t units) {
        if (units > capacity_) reserve(units < 32 ? 32 : units * 2);
    }
    void release() noexcept {
        if (data_ != nullptr) {
            secureWipe(data_, capacity_ * sizeof(Char));
            delete[] data_;
        }
        data_ = nullptr;
        size_ = capacity_ = 0;
    }
    void take(BasicSecret& other) noexcept {
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }

    Char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    static inline Char empty_[1] = {};
};

using Secret = BasicSecret<char>;
using WideSecret = BasicSecret<wchar_t>;

// UTF-8 of wide text (UTF-16 on Windows, UTF-32 elsewhere), straight into a
// Secret: a lone surrogate becomes U+FFFD.
Secret utf8OfWide(std::wstring_view text);

// A line of `in` into `line`, a character at a time (a growing string would
// leave copies behind): without its line end ("\n" or "\r\n") and without
// a byte order mark before it. False when the stream holds no line.
bool readSecretLine(std::istream& in, Secret& line);

}  // namespace sys
