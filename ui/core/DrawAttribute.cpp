/*
 * Turns skin child elements into draw attribute records, and copies, rescales and state-tests
 * those records. The element's tag picks the concrete type, whose constructor sets its kind;
 * cloning and rescaling switch on that kind to cast back, so it must keep matching the real type.
 * A parsed record holds 96-DPI lengths and is marked that way; rescaling converts the lengths in
 * place and moves the mark along.
 */
#include "ui/core/DrawAttribute.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>

#include "ui/core/Dpi.h"

#include "ui/skin/Utf.h"

namespace QuorUI {

namespace {

// Value rules of skin attributes (the same as the skin's attribute reader):
// absent gives the default; ints are decimal with optional blanks and sign,
// 0 without digits; a bool is true only for "true".
class Reader {
public:
    explicit Reader(const tinyxml2::XMLElement& e) : element_(e) {}

    std::wstring String(const char* name, const wchar_t* def = L"") const {
        const char* v = element_.Attribute(name);
        return v != nullptr ? Utf8ToWide(v) : std::wstring(def);
    }
    int Int(const char* name, int def = 0) const {
        const char* v = element_.Attribute(name);
        return v != nullptr ? ParseInt(v) : def;
    }
    bool Bool(const char* name, bool def = false) const {
        const char* v = element_.Attribute(name);
        return v != nullptr ? std::string_view(v) == "true" : def;
    }
    // "%d,%d,%d,%d": four numbers separated by one character each.
    bool Rect(const char* name, int out[4]) const {
        const char* v = element_.Attribute(name);
        if (v == nullptr) return false;
        const char* p = v;
        for (int i = 0; i < 4; ++i) {
            char* end = nullptr;
            const long n = std::strtol(p, &end, 10);
            // A list that breaks off still counts once one number was read, and the remaining
            // slots keep the caller's values: "5,6" sets two and returns true. With no leading
            // number the result is false and nothing is written.
            if (end == p) return i > 0;
            out[i] = static_cast<int>(n);
            if (*end == '\0') return true;
            // Skips one character of whatever kind, so a comma is not required; strtol itself
            // skips blanks before the next number.
            p = end + 1;
        }
        return true;
    }

private:
    static int ParseInt(const char* v) {
        while (*v == ' ' || *v == '\t') ++v;
        bool negative = false;
        if (*v == '-' || *v == '+') negative = *v++ == '-';
        long long n = 0;
        while (*v >= '0' && *v <= '9' && n < 0x7FFFFFFF) n = n * 10 + (*v++ - '0');
        return static_cast<int>(negative ? -n : n);
    }

    // Held by reference, so a reader must not outlive its element.
    const tinyxml2::XMLElement& element_;
};

void ReadBase(const Reader& r, DrawAttribute& a) {
    a.name = r.String("name");
    a.stateMask = ParseStateMask(r.String("state"));
    a.left = r.Int("left");
    a.top = r.Int("top");
    a.width = r.Int("width");
    a.height = r.Int("height");
    a.visible = r.Bool("visible", true);
}

}  // namespace

std::unique_ptr<DrawAttribute> ParseDrawAttribute(const tinyxml2::XMLElement& element, DrawAttributeDialect dialect) {
    const Reader r(element);
    const std::string_view tag = element.Name();
    // In the BaseSkin dialect the skipped fields keep the defaults of their struct, for example a
    // glowSize of 3 and richText on.
    const bool full = dialect == DrawAttributeDialect::Control;
    if (tag == "image") {
        auto a = std::make_unique<ImageAttribute>();
        ReadBase(r, *a);
        a->picfile = r.String("picfile");
        // Zeros first, because Rect may fill only the leading slots.
        int v[4] = {0, 0, 0, 0};
        if (r.Rect("rectpos", v)) a->rectpos = {v[0], v[1], v[2], v[3]};
        int m[4] = {0, 0, 0, 0};
        if (r.Rect("rectmargin", m)) a->margins = {m[0], m[1], m[2], m[3]};
        a->paintMode = ParsePaintMode(r.String("paintmode", L"stretchall"));
        a->onlyBorder = r.Bool("onlyborder");
        a->alpha = r.Int("alpha");
        a->transparent = r.Bool("transparent");
        return a;
    }
    if (tag == "text") {
        auto a = std::make_unique<TextAttribute>();
        ReadBase(r, *a);
        a->font = r.String("font");
        a->vertAlign = ParseVertAlign(r.String("vertalign", L"center"));
        a->horzAlign = ParseHorzAlign(r.String("horzalign", L"left"));
        a->singleLine = r.Bool("singleline", true);
        a->textColor = r.String("textcolor");
        if (full) {
            a->ellipsis = r.Bool("ellipsis");
            a->light = r.Bool("light");
            a->glowSize = r.Int("glowsize", 3);
            a->richText = r.Bool("richtext", true);
            a->ownerText = r.Bool("ownertext");
            a->text = r.String("text");
            a->rowSpace = r.Int("rowspace");
        }
        return a;
    }
    if (tag == "roundrect") {
        auto a = std::make_unique<RoundrectAttribute>();
        ReadBase(r, *a);
        a->lineType = r.Int("linetype");
        a->lineWidth = r.Int("linewidth", 1);
        a->borderColor = r.String("bordercolor");
        a->roundWidth = r.Int("roundwidth");
        a->roundHeight = r.Int("roundheight");
        a->transparent = r.Bool("transparent");
        a->bkColor = r.String("bkcolor");
        if (full) a->alpha = r.Int("alpha");
        return a;
    }
    if (tag == "line") {
        auto a = std::make_unique<LineAttribute>();
        ReadBase(r, *a);
        a->lineType = r.Int("linetype");
        a->lineWidth = r.Int("linewidth", 1);
        a->x1 = r.Int("x1");
        a->y1 = r.Int("y1");
        a->x2 = r.Int("x2");
        a->y2 = r.Int("y2");
        a->color = r.String("color");
        return a;
    }
    return nullptr;
}

// The base's copy constructor is protected, so a copy has to be made through the concrete type.
// The clone keeps the source's dpi along with its already scaled lengths.
std::unique_ptr<DrawAttribute> CloneDrawAttribute(const DrawAttribute& attribute) {
    switch (attribute.kind) {
        case DrawKind::Image:
            return std::make_unique<ImageAttribute>(static_cast<const ImageAttribute&>(attribute));
        case DrawKind::Text:
            return std::make_unique<TextAttribute>(static_cast<const TextAttribute&>(attribute));
        case DrawKind::Roundrect:
            return std::make_unique<RoundrectAttribute>(static_cast<const RoundrectAttribute&>(attribute));
        case DrawKind::Line:
            return std::make_unique<LineAttribute>(static_cast<const LineAttribute&>(attribute));
    }
    return nullptr;
}

// The caller must pass the DPI the lengths are in now as `from`; it is not compared with a.dpi.
// Position and extent scale together by their edges: left 5, width 5 from 96 to 120 gives edges 6
// and 13, so width 7, where scaling the 5 alone would give 6.
void RescaleDrawAttribute(DrawAttribute& a, int from, int to) {
    if (from == to) return;
    RescaleExtent(a.left, a.width, from, to);
    RescaleExtent(a.top, a.height, from, to);
    a.dpi = to;
    switch (a.kind) {
        case DrawKind::Image:
            break;
        case DrawKind::Text: {
            auto& t = static_cast<TextAttribute&>(a);
            RescaleLengths(from, to, t.glowSize, t.rowSpace);
            break;
        }
        case DrawKind::Roundrect: {
            auto& r = static_cast<RoundrectAttribute&>(a);
            // Rounding can reach zero when scaling down: 1 at 240 DPI is 0.4 units, which becomes
            // 0, and the floor keeps it at 1.
            r.lineWidth = std::max(1, RescaleDpi(r.lineWidth, from, to));
            RescaleLengths(from, to, r.roundWidth, r.roundHeight);
            break;
        }
        case DrawKind::Line: {
            auto& l = static_cast<LineAttribute&>(a);
            l.lineWidth = std::max(1, RescaleDpi(l.lineWidth, from, to));
            RescaleLengths(from, to, l.x1, l.y1, l.x2, l.y2);
            break;
        }
    }
}

bool AttributeMatchesState(const DrawAttribute& attribute, std::uint32_t state) {
    // A zero mask needs its own test, since the subset check below would accept it for any state.
    if (attribute.stateMask == 0 || !attribute.visible) return false;
    // Mask 0x12 (hot and checked) matches state 0x13 but not 0x02. StateAll is tested apart
    // because as a subset it would demand all nine bits at once.
    return attribute.stateMask == StateAll || (attribute.stateMask & state) == attribute.stateMask;
}

}  // namespace QuorUI
