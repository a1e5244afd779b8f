/*
 * Builds skin packages in memory, loads them with CSkinPackage and checks which entries can be
 * found and opened. CSkinPackageWriter makes the well-formed ones, while AppendRawEntry adds
 * entries by hand whose stated size need not match their data. Results are read through Open,
 * which turns a failed open into a marker string so that one comparison covers both outcomes. A
 * bad package header makes the whole load fail, whereas a damaged entry costs only itself and what
 * follows it.
 */
#include "ui/skin/SkinPackage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QuorUI;

namespace {

std::vector<std::uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

// Writes one raw entry header with any size, for packages the writer refuses to make.
void AppendRawEntry(std::vector<std::uint8_t>& pkg, const std::string& name, std::uint64_t size,
                    const std::string& data) {
    std::size_t start = pkg.size();
    // The 0xCD fill exposes a reader that expects zeros in the reserved bytes; the name and the
    // size are written over it next.
    pkg.resize(start + kSkinEntryHeaderSize, 0xCD);  // reserved bytes are arbitrary
    // Clearing the whole field first gives the name its NUL, provided the name is shorter than
    // kSkinEntryNameSize.
    std::memset(pkg.data() + start, 0, kSkinEntryNameSize);
    std::memcpy(pkg.data() + start, name.data(), name.size());
    // The size is stored in 64 bits, lowest byte first, from offset 104: 1000 (0x3E8) becomes E8
    // 03 and six zero bytes.
    for (int i = 0; i < 8; ++i)
        pkg[start + 104 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    pkg.insert(pkg.end(), data.begin(), data.end());
}

// The marker keeps a failed open apart from an entry that exists without data, which gives an
// empty string.
std::string Open(const CSkinPackage& p, const wchar_t* name) {
    std::vector<std::uint8_t> out;
    if (!p.OpenEntry(name, out)) return "<missing>";
    return std::string(out.begin(), out.end());
}

TEST(SkinPackage, WrittenPackageReadsBackEveryEntryAsAnIndependentCopy) {
    CSkinPackageWriter w;
    ASSERT_TRUE(w.Add("!@#123quorskin.xml", Bytes("<quorskin/>")));
    ASSERT_TRUE(w.Add("btn_normal", Bytes("PNG1")));
    ASSERT_TRUE(w.Add("empty", {}));
    ASSERT_TRUE(w.Add("found_gif", Bytes("GIF89a")));
    EXPECT_FALSE(w.Add(std::string(100, 'x'), {}));  // no room for the NUL
    EXPECT_TRUE(w.Add(std::string(99, 'y'), Bytes("long")));

    CSkinPackage p;
    ASSERT_TRUE(p.LoadFromMemory(w.Bytes().data(), w.Bytes().size()));
    EXPECT_EQ(Open(p, kSkinXmlEntry), "<quorskin/>");
    EXPECT_EQ(Open(p, L"btn_normal"), "PNG1");
    EXPECT_EQ(Open(p, L"empty"), "");
    EXPECT_EQ(Open(p, L"found_gif"), "GIF89a");
    EXPECT_EQ(Open(p, std::wstring(99, L'y').c_str()), "long");
    EXPECT_EQ(Open(p, L"BTN_NORMAL"), "<missing>");  // case-sensitive
    EXPECT_EQ(Open(p, L"btn_normal.png"), "<missing>");

    auto loc = p.FindEntry(L"btn_normal");
    ASSERT_TRUE(loc);
    // Entries lie back to back without padding: 11 is the length of the XML text stored in the
    // first entry.
    EXPECT_EQ(loc->dataOffset, kSkinHeaderSize + kSkinEntryHeaderSize + 11 + kSkinEntryHeaderSize);
    EXPECT_EQ(loc->header.size, 4u);
}

TEST(SkinPackage, HeaderChecks) {
    CSkinPackageWriter w;
    w.Add("a", Bytes("1"));
    // Each case overwrites one byte of a valid package; the intact one writes back the q already
    // there. Offset 8 holds the NUL that ends the magic, and the version starts at offset 20.
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        bool ok;
    } cases[] = {
        {"intact", 0, 'q', true},
        {"version 2 refused", 20, 2, false},
        {"version 0 refused", 20, 0, false},
        {"magic changed", 0, 'Q', false},
        {"magic not NUL-terminated", 8, 'x', false},
        {"padding after the magic is not checked", 12, 'z', true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = w.Bytes();
        bytes[c.offset] = c.value;
        CSkinPackage p;
        EXPECT_EQ(p.LoadFromMemory(bytes.data(), bytes.size()), c.ok) << c.what;
        EXPECT_EQ(p.IsOpen(), c.ok) << c.what;
        EXPECT_EQ(Open(p, L"a"), c.ok ? "1" : "<missing>") << c.what;
    }
    CSkinPackage p;
    EXPECT_FALSE(p.LoadFromMemory(w.Bytes().data(), 23));  // shorter than the header
    EXPECT_FALSE(p.LoadFromMemory(nullptr, 0));
}

TEST(SkinPackage, DuplicateNamesReturnTheFirst) {
    CSkinPackageWriter w;
    w.Add("img", Bytes("first"));
    w.Add("img", Bytes("second"));
    CSkinPackage p;
    ASSERT_TRUE(p.LoadFromMemory(w.Bytes().data(), w.Bytes().size()));
    EXPECT_EQ(Open(p, L"img"), "first");
}

TEST(SkinPackage, SizeRunningPastTheEndHidesEveryLaterEntry) {
    CSkinPackageWriter w;
    w.Add("before", Bytes("ok"));
    std::vector<std::uint8_t> pkg = w.Bytes();
    // Only 5 bytes of data belong to this entry but its header claims 1000, so a step to the next
    // entry by that size lands past the end.
    AppendRawEntry(pkg, "liar", 1000, "short");
    AppendRawEntry(pkg, "after", 2, "hi");
    CSkinPackage p;
    ASSERT_TRUE(p.LoadFromMemory(pkg.data(), pkg.size()));
    EXPECT_EQ(Open(p, L"before"), "ok");
    EXPECT_EQ(Open(p, L"after"), "<missing>");
    // The liar itself is found but cannot be opened: its data is not all there.
    EXPECT_TRUE(p.FindEntry(L"liar"));
    EXPECT_EQ(Open(p, L"liar"), "<missing>");

    // A size so large that offsets would wrap around.
    std::vector<std::uint8_t> huge = w.Bytes();
    // The size is 2^64 - 51. Added to the data offset without an overflow check, it would wrap to
    // 51 bytes before the data, inside this entry's own header.
    AppendRawEntry(huge, "wrap", ~std::uint64_t{0} - 50, "");
    AppendRawEntry(huge, "after", 2, "hi");
    ASSERT_TRUE(p.LoadFromMemory(huge.data(), huge.size()));
    EXPECT_EQ(Open(p, L"after"), "<missing>");
}

TEST(SkinPackage, TruncatedEntryHeaderEndsTheSearch) {
    CSkinPackageWriter w;
    w.Add("a", Bytes("1"));
    std::vector<std::uint8_t> pkg = w.Bytes();
    pkg.insert(pkg.end(), 50, 0);  // half a header: "b" lives in it
    // The name is complete and NUL-terminated, so a reader that compared names before checking for
    // a whole header would find it.
    pkg[pkg.size() - 50] = 'b';
    CSkinPackage p;
    ASSERT_TRUE(p.LoadFromMemory(pkg.data(), pkg.size()));
    EXPECT_EQ(Open(p, L"a"), "1");
    EXPECT_EQ(Open(p, L"b"), "<missing>");
}

}  // namespace
