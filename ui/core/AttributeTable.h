// One table per control class of the skin attributes the class itself adds:
// a row per attribute with its name, the text read when the element lacks it,
// and how the value is read, written back and copied into a clone. Parsing,
// saving and cloning all run the same rows, so they cannot drift apart, and a
// new attribute is one line:
//
//     const AttributeTable<CQuorSlider>& CQuorSlider::Attributes() {
//         using A = Attr<CQuorSlider>;
//         static const AttributeTable<CQuorSlider> table{
//             A::Field<&CQuorSlider::min_, IntValue>(L"min", L"0"),
//         };
//         return table;
//     }
//
// and in the class's three operations, after its base class's:
//
//     Attributes().Read(*this, reader);    // ParseAttributes
//     Attributes().Write(*this, writer);   // SaveAttributes
//     Attributes().Copy(*this, *copy);     // Clone
//
// The value types below are the parsers every table shares; a value that
// does not read completely is noted in the log and read as far as it goes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ui/core/UITypes.h"
#include "ui/skin/XMLAttribute.h"

namespace QuorUI {

// --- shared value parsers: Read takes the attribute's name for the log ---

struct IntValue {
    using Type = int;
    static int Read(const wchar_t* name, std::wstring_view text);
    static void Write(CXMLAttribute& writer, const wchar_t* name, int value) { writer.SetInt(name, value); }
};

// "true" or "false"; anything else reads as false.
struct BoolValue {
    using Type = bool;
    static bool Read(const wchar_t* name, std::wstring_view text);
    static void Write(CXMLAttribute& writer, const wchar_t* name, bool value) { writer.SetBool(name, value); }
};

struct TextValue {
    using Type = std::wstring;
    static std::wstring Read(const wchar_t*, std::wstring_view text) { return std::wstring(text); }
    static void Write(CXMLAttribute& writer, const wchar_t* name, const std::wstring& value) {
        writer.SetString(name, value);
    }
};

// "RGB(r,g,b)", written back in the same form.
struct RgbValue {
    using Type = UIColor;
    static UIColor Read(const wchar_t* name, std::wstring_view text);
    static void Write(CXMLAttribute& writer, const wchar_t* name, UIColor value);
};

// "LEFT|TOP|...": the anchor flags of the control base.
struct AlignValue {
    using Type = int;
    static int Read(const wchar_t* name, std::wstring_view text);
    static void Write(CXMLAttribute& writer, const wchar_t* name, int value);
};

// One of a few names, for an enumeration (or a flag): `Names` is an array of
// {name, value}; text that is none of the names reads as the first value.
template <class T>
struct NamedValueEntry {
    const wchar_t* name;
    T value;
};
template <auto& Names>
struct NamedValue {
    using Type = decltype(Names[0].value);
    static Type Read(const wchar_t*, std::wstring_view text) {
        for (const auto& entry : Names) {
            if (text == entry.name) return entry.value;
        }
        return Names[0].value;
    }
    static void Write(CXMLAttribute& writer, const wchar_t* name, Type value) {
        for (const auto& entry : Names) {
            if (entry.value == value) return writer.SetString(name, entry.name);
        }
        writer.SetString(name, Names[0].name);
    }
};

// "RGB(r,g,b)" from a colour, without stream or printf machinery: every
// control is constructed with one.
std::wstring RgbText(UIColor color);

// Notes in the log that `value` of `attribute` is not `expected`.
void NoteBadAttributeValue(const wchar_t* attribute, std::wstring_view value, const char* expected);

// --- rows and tables ---

template <class Control>
struct AttributeRow {
    const wchar_t* name;
    // Read when the element lacks the attribute; null leaves the value as
    // the control has it.
    const wchar_t* fallback;
    void (*read)(Control&, const wchar_t* name, std::wstring_view text);
    void (*write)(const Control&, CXMLAttribute&, const wchar_t* name);
    // Null where the class copies the field itself (one field behind
    // several rows).
    void (*copy)(const Control& from, Control& to);
};

template <class Control>
class AttributeTable {
public:
    AttributeTable(std::initializer_list<AttributeRow<Control>> rows) : rows_(rows) {}

    void Read(Control& control, const CXMLAttribute& reader) const {
        for (const auto& row : rows_) {
            if (reader.HasAttribute(row.name)) {
                row.read(control, row.name, reader.GetString(row.name));
            } else if (row.fallback != nullptr) {
                row.read(control, row.name, row.fallback);
            }
        }
    }
    void Write(const Control& control, CXMLAttribute& writer) const {
        for (const auto& row : rows_) row.write(control, writer, row.name);
    }
    void Copy(const Control& from, Control& to) const {
        for (const auto& row : rows_) {
            if (row.copy != nullptr) row.copy(from, to);
        }
    }
    const std::vector<AttributeRow<Control>>& Rows() const { return rows_; }

private:
    std::vector<AttributeRow<Control>> rows_;
};

// Row makers from member pointers. The member may be declared in a base
// class of `Control`; its type may be narrower than the value's (a flag kept
// in a byte).
template <class Control>
struct Attr {
    // Read into the field, written and copied from it.
    template <auto Member, class Value>
    static AttributeRow<Control> Field(const wchar_t* name, const wchar_t* fallback) {
        return {name, fallback,
                [](Control& c, const wchar_t* n, std::wstring_view text) {
                    c.*Member = static_cast<FieldType<Member>>(Value::Read(n, text));
                },
                [](const Control& c, CXMLAttribute& w, const wchar_t* n) {
                    Value::Write(w, n, static_cast<typename Value::Type>(c.*Member));
                },
                [](const Control& from, Control& to) { to.*Member = from.*Member; }};
    }

    // Read through a member function (which redraws, or keeps related state
    // in step); written and copied from the field, as a clone must not redo
    // what the setter did.
    template <auto Member, class Value, auto Setter>
    static AttributeRow<Control> Set(const wchar_t* name, const wchar_t* fallback) {
        AttributeRow<Control> row = Field<Member, Value>(name, fallback);
        row.read = [](Control& c, const wchar_t* n, std::wstring_view text) { (c.*Setter)(Value::Read(n, text)); };
        return row;
    }

    // A field of a member struct (`Inner` of `Member`).
    template <auto Member, auto Inner, class Value>
    static AttributeRow<Control> Part(const wchar_t* name, const wchar_t* fallback) {
        return {name, fallback,
                [](Control& c, const wchar_t* n, std::wstring_view text) { (c.*Member).*Inner = Value::Read(n, text); },
                [](const Control& c, CXMLAttribute& w, const wchar_t* n) { Value::Write(w, n, (c.*Member).*Inner); },
                [](const Control& from, Control& to) { (to.*Member).*Inner = (from.*Member).*Inner; }};
    }

    // One bit of a flags field, read and written as "true" or "false".
    template <auto Member, auto Bit>
    static AttributeRow<Control> Flag(const wchar_t* name, const wchar_t* fallback) {
        return {name, fallback,
                [](Control& c, const wchar_t* n, std::wstring_view text) {
                    if (BoolValue::Read(n, text)) {
                        c.*Member |= static_cast<FieldType<Member>>(Bit);
                    } else {
                        c.*Member &= static_cast<FieldType<Member>>(~static_cast<FieldType<Member>>(Bit));
                    }
                },
                [](const Control& c, CXMLAttribute& w, const wchar_t* n) { w.SetBool(n, (c.*Member & Bit) != 0); },
                [](const Control& from, Control& to) {
                    const auto bit = static_cast<FieldType<Member>>(Bit);
                    to.*Member = static_cast<FieldType<Member>>((to.*Member & ~bit) | (from.*Member & bit));
                }};
    }

private:
    template <auto Member>
    using FieldType = std::remove_cvref_t<decltype(std::declval<Control&>().*Member)>;
};

}  // namespace QuorUI
