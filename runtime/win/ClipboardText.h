// Text onto the clipboard, replacing what it held: the one writer for every
// layer of the win build (the main window's copy, the diagnosis copy, a
// selectable static's copy). False when the clipboard would not take it
// (another program holds it open, the text does not convert); GetLastError
// tells why.
//
//   if (!sys::win::PutClipboardText(hwnd, L"10.0.0.2\r\n10.0.0.3")) log(::GetLastError());  // CF_UNICODETEXT
//   sys::win::PutClipboardAnsiText(nullptr, shown);  // CF_TEXT, in the ANSI code page
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/win/Handles.h"

namespace sys::win {

namespace detail {

// Memory of `bytes` bytes, filled by `fill(char* out)`; empty when either fails.
template <class Fill>
GlobalMemory ClipboardBlock(SIZE_T bytes, Fill fill) {
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return memory;
    auto* out = static_cast<char*>(::GlobalLock(memory.Get()));
    if (out == nullptr) return GlobalMemory();
    const bool filled = fill(out);
    ::GlobalUnlock(memory.Get());
    return filled ? std::move(memory) : GlobalMemory();
}

inline bool PutClipboardBlock(HWND owner, UINT format, GlobalMemory memory) {
    if (!memory) return false;
    Clipboard clipboard(owner);
    if (!clipboard.IsOpen() || !::EmptyClipboard() || ::SetClipboardData(format, memory.Get()) == nullptr) return false;
    // The clipboard owns the memory once SetClipboardData succeeds.
    static_cast<void>(memory.Release());
    return true;
}

}  // namespace detail

// As CF_UNICODETEXT.
inline bool PutClipboardText(HWND owner, std::wstring_view text) {
    const SIZE_T chars = text.size();
    return detail::PutClipboardBlock(
        owner, CF_UNICODETEXT, detail::ClipboardBlock((chars + 1) * sizeof(wchar_t), [&](char* out) {
            std::memcpy(out, text.data(), chars * sizeof(wchar_t));
            reinterpret_cast<wchar_t*>(out)[chars] = L'\0';
            return true;
        }));
}

// As CF_TEXT, converted to `codePage` (the system's ANSI code page unless
// the caller follows the thread's, CP_THREAD_ACP).
inline bool PutClipboardAnsiText(HWND owner, std::wstring_view text, UINT codePage = CP_ACP) {
    const int wide = static_cast<int>(text.size());
    const int bytes =
        wide == 0 ? 0 : ::WideCharToMultiByte(codePage, 0, text.data(), wide, nullptr, 0, nullptr, nullptr);
    if (wide != 0 && bytes <= 0) return false;
    return detail::PutClipboardBlock(
        owner, CF_TEXT, detail::ClipboardBlock(static_cast<SIZE_T>(bytes) + 1, [&](char* out) {
            if (bytes > 0 && ::WideCharToMultiByte(codePage, 0, text.data(), wide, out, bytes, nullptr, nullptr) <= 0)
                return false;
            out[bytes] = '\0';
            return true;
        }));
}

// The clipboard's CF_UNICODETEXT; nothing when it holds no text or cannot
// be opened.
inline bool GetClipboardText(HWND owner, std::wstring& text) {
    Clipboard clipboard(owner);
    if (!clipboard.IsOpen()) return false;
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return false;
    const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data));
    if (chars == nullptr) return false;
    const SIZE_T most = ::GlobalSize(data) / sizeof(wchar_t);
    SIZE_T length = 0;
    while (length < most && chars[length] != L'\0') ++length;
    text.assign(chars, length);
    ::GlobalUnlock(data);
    return true;
}

}  // namespace sys::win
