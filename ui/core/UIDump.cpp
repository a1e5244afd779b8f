#include "ui/core/UIDump.h"

#include <cstdio>

#include "ui/core/AccessKeys.h"
#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// A secret is dumped as the screen shows it: one dot per character.
std::wstring DumpedText(const CQuorUIBase& control) {
    const std::wstring text = control.GetText();
    return control.HidesText() ? std::wstring(text.size(), L'\x25CF') : WithoutAccessKey(text);
}

std::string RectJson(const UIRect& r) {
    char text[96];
    std::snprintf(text, sizeof(text), "[%d, %d, %d, %d]", r.left, r.top, r.right, r.bottom);
    return text;
}

// The pictures the program sets at run time (named image attributes) and the
// colour of the first text attribute, when the control has them.
std::string DrawJson(const CQuorUIBase& control) {
    std::string images, colour;
    for (std::size_t i = 0; i < control.DrawAttributeCount(); ++i) {
        const DrawAttribute* a = control.DrawAttributeAt(i);
        if (a->kind == DrawKind::Image && !a->name.empty()) {
            images += (images.empty() ? "" : ", ") + JsonQuote(a->name) + ": " +
                      JsonQuote(static_cast<const ImageAttribute*>(a)->picfile);
        } else if (a->kind == DrawKind::Text && colour.empty()) {
            // The stored value already includes its quotes, so even an empty colour makes this
            // non-empty and later text attributes cannot replace the first.
            colour = JsonQuote(static_cast<const TextAttribute*>(a)->textColor);
        }
    }
    std::string out;
    // Each part starts with its own comma because the caller appends the result after the depth
    // field, inside an open object.
    if (!images.empty()) out += ", \"images\": {" + images + "}";
    if (!colour.empty()) out += ", \"textcolor\": " + colour;
    return out;
}

std::string KeyJson(const CQuorUIBase& control, const CQuorUIBase* focus) {
    std::string out;
    if (&control == focus) out += ", \"focused\": true";
    if (const wchar_t key = control.AccessKey()) out += ", \"accesskey\": " + JsonQuote(std::wstring(1, key));
    return out;
}

// The tooltip the control shows, when it has one.
std::string TipJson(const CQuorUIBase& control) {
    const std::wstring tip = control.GetToolTip();
    return tip.empty() ? std::string() : ", \"tip\": " + JsonQuote(tip);
}

void DumpControls(const CQuorUIBase& control, UIPoint origin, bool parentVisible, int depth, const CQuorUIBase* focus,
                  std::string& out) {
    for (const auto& child : control.Children()) {
        const bool visible = parentVisible && child->IsVisible();
        if (out.back() != '[') out += ",";
        out += "\n    {\"name\": " + JsonQuote(child->GetName()) + ", \"id\": " + std::to_string(child->GetId()) +
               ", \"kind\": " + std::to_string(child->GetKind()) +
               ", \"rect\": " + RectJson(child->GetRect().Offset(origin.x, origin.y)) +
               ", \"visible\": " + (visible ? "true" : "false") +
               ", \"enabled\": " + (child->IsEnabled() ? "true" : "false") +
               ", \"checked\": " + ((child->GetState() & StateChecked) ? "true" : "false") +
               ", \"text\": " + JsonQuote(DumpedText(*child)) + ", \"depth\": " + std::to_string(depth) +
               DrawJson(*child) + KeyJson(*child, focus) + TipJson(*child) + "}";
        DumpControls(*child, origin, visible, depth + 1, focus, out);
    }
}

}  // namespace

std::string JsonQuote(const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    std::string out = "\"";
    // Unsigned matters: with a signed char, UTF-8 bytes from 0x80 up would be negative and fall
    // into the control-code branch below.
    for (unsigned char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char esc[8];
                    std::snprintf(esc, sizeof(esc), "\\u%04x", c);
                    out += esc;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string DumpWindowJson(const CQuorUIBase& root, const std::string& handle, const std::wstring& title,
                           const std::wstring& templateId, const UIRect& windowRect, UIPoint origin, bool shown) {
    // Where the keyboard is: the window's focus control, unless that is the
    // root itself (nothing focused).
    const CQuorUIBase* focus = root.GetHost() ? HostBridge().FocusControl(root.GetHost()) : nullptr;
    if (focus == &root) focus = nullptr;
    std::string out = "{\"window\": \"" + handle + "\", \"title\": " + JsonQuote(title) +
                      ", \"id\": " + JsonQuote(templateId) + ", \"rect\": " + RectJson(windowRect) +
                      ", \"visible\": " + (shown && root.IsVisible() ? "true" : "false") +
                      ", \"focus\": " + JsonQuote(focus ? focus->GetName() : std::wstring()) + ", \"controls\": [";
    DumpControls(root, origin, root.IsVisible(), 1, focus, out);
    return out + "]}";
}

}  // namespace QuorUI
