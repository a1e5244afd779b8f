#include "ui/core/UIDump.h"

#include <cstdio>

#include "ui/core/UIBase.h"
#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// A secret is dumped as the screen shows it: one dot per character.
std::wstring DumpedText(const CQuorUIBase& control) {
    const std::wstring text = control.GetText();
    return control.HidesText() ? std::wstring(text.size(), L'\x25CF') : text;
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
            colour = JsonQuote(static_cast<const TextAttribute*>(a)->textColor);
        }
    }
    std::string out;
    if (!images.empty()) out += ", \"images\": {" + images + "}";
    if (!colour.empty()) out += ", \"textcolor\": " + colour;
    return out;
}

// The tooltip the control shows, when it has one.
std::string TipJson(const CQuorUIBase& control) {
    const std::wstring tip = control.GetToolTip();
    return tip.empty() ? std::string() : ", \"tip\": " + JsonQuote(tip);
}

void DumpControls(const CQuorUIBase& control, UIPoint origin, bool parentVisible, int depth, std::string& out) {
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
               DrawJson(*child) + TipJson(*child) + "}";
        DumpControls(*child, origin, visible, depth + 1, out);
    }
}

}  // namespace

std::string JsonQuote(const std::wstring& text) {
    const std::string utf8 = WideToUtf8(text);
    std::string out = "\"";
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
    std::string out = "{\"window\": \"" + handle + "\", \"title\": " + JsonQuote(title) +
                      ", \"id\": " + JsonQuote(templateId) + ", \"rect\": " + RectJson(windowRect) +
                      ", \"visible\": " + (shown && root.IsVisible() ? "true" : "false") + ", \"controls\": [";
    DumpControls(root, origin, root.IsVisible(), 1, out);
    return out + "]}";
}

}  // namespace QuorUI
