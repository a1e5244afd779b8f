// accdump: a small accessibility client for tests and for looking. It asks a
// window for its accessible object from outside the program, as a screen
// reader does (AccessibleObjectFromWindow, OBJID_CLIENT), and writes the
// tree as JSON: each element's name, role, state, value, default action,
// location on the screen and children. Not shipped.
//
//   accdump (--hwnd 0x1234 | --title TEXT) [--out FILE] [--do NAME [--role N]]
//
// --do runs the default action of the first element named NAME (of role N,
// when given) and writes the tree as it was before. Exit status 0 when the
// tree was read (and the action accepted), 1 otherwise, 2 for usage.
#include <windows.h>
// after windows.h
#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "ui/core/UIDump.h"

namespace {

// MinGW's IID_IAccessible is an import thunk, not the GUID.
const GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

std::string Quote(const std::wstring& w) {
    return QuorUI::JsonQuote(w);
}

VARIANT Self() {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

std::wstring TakeBstr(HRESULT hr, BSTR b) {
    std::wstring out = SUCCEEDED(hr) && b ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
    if (b) ::SysFreeString(b);
    return out;
}

struct Action {
    std::wstring name;
    long role = -1;
    bool done = false;
    bool accepted = false;
};

// One element (an object with CHILDID_SELF, or a simple child `id` of it).
void Dump(IAccessible* acc, long id, int depth, std::string& out, Action& action) {
    VARIANT child = Self();
    child.lVal = id;
    // Each text in a statement of its own: the call must fill the string
    // before it is taken.
    BSTR b = nullptr;
    HRESULT hr = acc->get_accName(child, &b);
    const std::wstring name = TakeBstr(hr, b);
    b = nullptr;
    hr = acc->get_accValue(child, &b);
    const bool hasValue = hr == S_OK;
    const std::wstring value = TakeBstr(hr, b);
    b = nullptr;
    hr = acc->get_accDefaultAction(child, &b);
    const std::wstring defaultAction = TakeBstr(hr, b);
    VARIANT role, state;
    ::VariantInit(&role);
    ::VariantInit(&state);
    acc->get_accRole(child, &role);
    acc->get_accState(child, &state);
    long x = 0, y = 0, w = 0, h = 0;
    acc->accLocation(&x, &y, &w, &h, child);
    const long roleValue = role.vt == VT_I4 ? role.lVal : -1;
    char head[256];
    std::snprintf(head, sizeof(head), "{\"role\": %ld, \"state\": %ld, \"location\": [%ld, %ld, %ld, %ld]", roleValue,
                  state.vt == VT_I4 ? state.lVal : 0L, x, y, w, h);
    ::VariantClear(&role);
    ::VariantClear(&state);
    out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + head + ", \"name\": " + Quote(name);
    if (hasValue) out += ", \"value\": " + Quote(value);
    if (!defaultAction.empty()) out += ", \"action\": " + Quote(defaultAction);

    if (!action.done && !action.name.empty() && name == action.name &&
        (action.role < 0 || action.role == roleValue)) {
        action.done = true;
        action.accepted = SUCCEEDED(acc->accDoDefaultAction(child));
    }

    long count = 0;
    if (id == CHILDID_SELF && SUCCEEDED(acc->get_accChildCount(&count)) && count > 0) {
        out += ", \"children\": [\n";
        for (long i = 1; i <= count; ++i) {
            VARIANT which = Self();
            which.lVal = i;
            IDispatch* dispatch = nullptr;
            const HRESULT got = acc->get_accChild(which, &dispatch);
            IAccessible* inner = nullptr;
            if (got == S_OK && dispatch &&
                SUCCEEDED(dispatch->QueryInterface(kIidAccessible, reinterpret_cast<void**>(&inner)))) {
                Dump(inner, CHILDID_SELF, depth + 1, out, action);
                inner->Release();
            } else {
                Dump(acc, i, depth + 1, out, action);
            }
            if (dispatch) dispatch->Release();
            out += i < count ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ') + "]";
    }
    out += "}";
}

struct TitleSearch {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK ByTitle(HWND hwnd, LPARAM lp) {
    auto* search = reinterpret_cast<TitleSearch*>(lp);
    wchar_t text[512] = {};
    ::GetWindowTextW(hwnd, text, static_cast<int>(std::size(text)));
    if (search->title == text && ::IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    HWND hwnd = nullptr;
    std::wstring outPath;
    Action action;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == L"--hwnd" && more) {
            hwnd = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(argv[++i], nullptr, 16)));
        } else if (arg == L"--title" && more) {
            TitleSearch search{argv[++i]};
            ::EnumWindows(&ByTitle, reinterpret_cast<LPARAM>(&search));
            hwnd = search.found;
        } else if (arg == L"--out" && more) {
            outPath = argv[++i];
        } else if (arg == L"--do" && more) {
            action.name = argv[++i];
        } else if (arg == L"--role" && more) {
            action.role = std::wcstol(argv[++i], nullptr, 0);
        } else {
            std::fprintf(stderr, "usage: accdump (--hwnd HEX | --title TEXT) [--out FILE] [--do NAME [--role N]]\n");
            return 2;
        }
    }
    if (!hwnd || !::IsWindow(hwnd)) {
        std::fprintf(stderr, "accdump: no such window\n");
        return 1;
    }
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    IAccessible* acc = nullptr;
    const HRESULT hr =
        ::AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible, reinterpret_cast<void**>(&acc));
    if (FAILED(hr) || !acc) {
        std::fprintf(stderr, "accdump: AccessibleObjectFromWindow failed (0x%08lx)\n", static_cast<unsigned long>(hr));
        return 1;
    }
    std::string json;
    Dump(acc, CHILDID_SELF, 0, json, action);
    acc->Release();
    json += "\n";
    if (outPath.empty()) {
        std::fwrite(json.data(), 1, json.size(), stdout);
    } else {
        FILE* f = _wfopen(outPath.c_str(), L"wb");
        if (!f) return 1;
        std::fwrite(json.data(), 1, json.size(), f);
        std::fclose(f);
    }
    ::CoUninitialize();
    if (!action.name.empty() && !(action.done && action.accepted)) {
        std::fprintf(stderr, "accdump: no default action run for the element named\n");
        return 1;
    }
    return 0;
}
