/*
 * Pins down the behaviour of the Port string class and its free helpers with literal inputs and
 * results: building, formatting, comparing, checksums, number parsing, searching, splitting,
 * trimming and hashing. Groups with many inputs keep them in a local table, and the loop streams
 * the row's input or index into the failure message so that a failing row can be found. No state
 * passes from one test to the next, so they can run in any order.
 */
#include "port/vykstring.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <unordered_set>

using Port::String;

TEST(PortString, ConstructionAndBasics) {
    // The cast selects the const char* constructor, which has to take a null pointer as an empty
    // text.
    EXPECT_TRUE(String(static_cast<const char*>(nullptr)).IsEmpty());
    EXPECT_EQ(String('c').str(), "c");
    EXPECT_EQ(String(std::string("abc")).Length(), 3);
    String s = "ab";
    s += "cd";
    s += 'e';
    s += String("f");
    EXPECT_EQ(s, "abcdef");
    EXPECT_EQ(("<" + s + ">").str(), "<abcdef>");
    EXPECT_EQ(s[0], 'a');
    // Reading outside the text gives NUL on either side: the length is 6 here, so both 99 and -1
    // lie outside.
    EXPECT_EQ(s[99], '\0');
    EXPECT_EQ(s[-1], '\0');
    EXPECT_TRUE(s.SetAt(0, 'A'));
    // Index 6 equals the length, the first position past 'f'. SetAt refuses it and must leave the
    // text as it was, which the next comparison confirms.
    EXPECT_FALSE(s.SetAt(6, 'x'));
    EXPECT_EQ(s, "Abcdef");
    s.SetAt(0, 'a');
    EXPECT_TRUE(String("a") < String("b"));
    EXPECT_TRUE(String("a") != String("A"));
    // Both ends of a Port_Range are inclusive, so (1, 3) of "hello" takes 'e', 'l', 'l'. An end
    // past the text is cut back to it, and an end below the start selects nothing.
    EXPECT_EQ(String(String("hello"), Port_Range(1, 3)).str(), "ell");
    EXPECT_EQ(String(String("hello"), Port_Range(3, 99)).str(), "lo");
    EXPECT_TRUE(String(String("hello"), Port_Range(0, -1)).IsEmpty());
}

TEST(PortString, FormatCases) {
    struct Case {
        String got;
        const char* want;
    };
    // A '*' takes the field width from the argument before the value: 5 pads "ab" on the left,
    // while -4 means four columns aligned left, giving "7   ".
    const Case cases[] = {
        {String::Format("%s=%d", "width", -12), "width=-12"},
        {String::Format("%u|%c|%x", 42u, 'Z', 255u), "42|Z|ff"},
        {String::Format("%.3f", 1.5), "1.500"},
        {String::Format("[%*s]", 5, "ab"), "[   ab]"},
        {String::Format("[%*d]", -4, 7), "[7   ]"},
        {String::Format("%ld", 1234567890123L), "1234567890123"},
        {String::Format("%%"), "%"},
        {String::Format("%s", std::string(5000, 'y').c_str()), nullptr},
    };
    // The last row has a null want, and comparing a std::string with a null pointer is undefined,
    // so the loop stops one row short and that row is checked by length alone.
    for (std::size_t i = 0; i + 1 < std::size(cases); ++i) EXPECT_EQ(cases[i].got.str(), cases[i].want) << i;
    EXPECT_EQ(cases[std::size(cases) - 1].got.Length(), 5000);  // no fixed buffer

    String s = "old";
    // Printf replaces the old text; AppendPrintf further down adds to it.
    s.Printf("%d-%d", 1, 2);
    EXPECT_EQ(s, "1-2");
    s.AppendPrintf("/%s", "x");
    EXPECT_EQ(s, "1-2/x");
}

TEST(PortString, CompareModes) {
    struct Case {
        const char* a;
        const char* b;
        String::CompareMode mode;
        int sign;
    };
    // In Exact mode "NO" sorts below "no" because 'N' is 78 and 'n' is 110. In both modes a text
    // that is a prefix of the other sorts first.
    const Case cases[] = {
        {"no", "no", String::Exact, 0},     {"NO", "no", String::Exact, -1},
        {"NO", "no", String::NoCase, 0},    {"False", "false", String::NoCase, 0},
        {"csd", "CSD", String::NoCase, 0},  {"no", "none", String::NoCase, -1},
        {"nonE", "no", String::NoCase, 1},  {"", "", String::NoCase, 0},
        {"", "a", String::Exact, -1},       {"b", "a", String::Exact, 1},
        {"abc", "abd", String::NoCase, -1}, {"pipe_lut", "PIPE_LUT", String::NoCase, 0},
    };
    for (const Case& c : cases) {
        const int r = String(c.a).Compare(String(c.b), c.mode);
        // Compare promises only a sign, so (r > 0) - (r < 0) folds the result to -1, 0 or 1 before
        // it is checked.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b << " mode " << c.mode;
        // The same pair again through a plain C string, which must order exactly as the String
        // argument did.
        const int rc = String(c.a).Compare(c.b, c.mode);
        EXPECT_EQ((rc > 0) - (rc < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(PortString, Crc32KnownVectors) {
    // This is the well-known check value of the common CRC-32 for the digits 1 to 9; another
    // polynomial or bit order would miss it.
    EXPECT_EQ(String("123456789").CRC32(), 0xCBF43926u);
    EXPECT_EQ(String("").CRC32(), 0x00000000u);
    EXPECT_EQ(String("a").CRC32(), 0xE8B7BE43u);
    EXPECT_EQ(String("The quick brown fox jumps over the lazy dog").CRC32(), 0x414FA339u);
    // Zero bytes need the free function with an explicit length, since as a C string they would be
    // empty. The result differs from that of the empty text, so leading zeros do count.
    const unsigned char zeros[4] = {0, 0, 0, 0};
    EXPECT_EQ(Port::Crc32(zeros, 4), 0x2144DF1Cu);
}

TEST(PortString, SignedParsing) {
    struct Case {
        const char* text;
        int base;
        long long value;
        bool ok;
    };
    // Parsing takes the longest valid prefix: "1012" in base 2 stops at the '2' and yields 5 with
    // ok true. Without a single digit the value is 0 and ok false; a number out of range is
    // clamped to the nearer limit, also with ok false.
    const Case cases[] = {
        {"12abc", 10, 12, true},
        {"  -8", 10, -8, true},
        {"+3", 10, 3, true},
        {"abc", 10, 0, false},
        {"", 10, 0, false},
        {"-", 10, 0, false},
        {"ff", 16, 255, true},
        {"101", 2, 5, true},
        {"1012", 2, 5, true},
        {"2147483647", 10, INT_MAX, true},
        {"2147483648", 10, INT_MAX, false},
        {"-2147483648", 10, INT_MIN, true},
        {"-99999999999", 10, INT_MIN, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite of the expected flag makes a call that never writes ok fail.
        bool ok = !c.ok;
        EXPECT_EQ(String(c.text).GetINT(c.base, &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    bool ok = false;
    // The magnitude here is one more than INT64_MAX, so reading the digits as a positive number
    // and negating afterwards would overflow.
    EXPECT_EQ(String("-9223372036854775808").GetINT64(10, &ok), INT64_MIN);
    EXPECT_TRUE(ok);
    EXPECT_EQ(String("99999999999999999999999").GetINT64(10, &ok), INT64_MAX);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("").GetINT64(Port_Range(0, -1), 10, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(String("x=42;").GetINT64(Port_Range(2, 3)), 42);
}

TEST(PortString, UnsignedParsing) {
    bool ok = false;
    EXPECT_EQ(String("4294967295").GetUINT32(10, &ok), 4294967295u);
    EXPECT_TRUE(ok);
    // 2^32 is one more than 32 bits can hold, hence the clamp to the maximum instead of a wrap to
    // 0.
    EXPECT_EQ(String("4294967296").GetUINT32(10, &ok), 4294967295u);
    EXPECT_FALSE(ok);
    // A negative number clamps to 0; a plain conversion to unsigned would have turned it into
    // 4294967295.
    EXPECT_EQ(String("-1").GetUINT(10, &ok), 0u);
    EXPECT_FALSE(ok);
    // Without a base the digits are decimal. The leading 0 does not select octal, which would give
    // 72.
    EXPECT_EQ(String("0110").GetUINT32(Port_Range(0, 3)), 110u);
    // Equal-length binary texts read in base 10 keep their base-2 order.
    EXPECT_LT(String("0111").GetUINT32(), String("1000").GetUINT32());
    EXPECT_EQ(String("18446744073709551615").GetUINT64(10, &ok), UINT64_MAX);
    EXPECT_TRUE(ok);
}

TEST(PortString, SearchAndSubString) {
    const String s = "bus<3><4>";
    EXPECT_EQ(s.FindFirst('<'), 3);
    EXPECT_EQ(s.FindLast('<'), 6);
    // The search begins at index 4, past the '<' at 3, but the result still counts from the start
    // of the text.
    EXPECT_EQ(s.FindFirst('<', 4), 6);
    EXPECT_EQ(s.FindFirst('['), -1);
    EXPECT_EQ(s.FindLast('['), -1);
    EXPECT_EQ(String("Hello World").Find("WORLD", String::NoCase), 6);
    EXPECT_EQ(String("Hello World").Find("WORLD", String::Exact), -1);
    EXPECT_EQ(String("abab").FindLast(String("ab")), 2);
    EXPECT_EQ(String("abc").Find(""), 0);
    EXPECT_EQ(s.SubString(4, 1), "3");
    EXPECT_EQ(s.SubString(7), "4>");
    // A start past the end gives an empty text, and a negative start moves up to 0 with the count
    // unchanged, so (-3, 3) gives "bus".
    EXPECT_EQ(s.SubString(50, 2), "");
    EXPECT_EQ(s.SubString(-3, 3), "bus");
    EXPECT_EQ(s.Right(2), "4>");
    EXPECT_TRUE(String("Madd_x").StartsWith("MADD_", String::NoCase));
    EXPECT_FALSE(String("Madd_x").StartsWith("MADD_", String::Exact));
    EXPECT_TRUE(String("file.dbg").EndsWith(".dbg"));
}

TEST(PortString, SplitKeepsOrDropsEmptyFields) {
    // Turns the fields into std::string so that whole vectors can be compared with the literal
    // lists.
    auto texts = [](const std::vector<String>& fields) {
        std::vector<std::string> out;
        for (const String& f : fields) out.push_back(f.str());
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(String("_VYK_BITPROP_<INIT><string><1><3>").Split('<')),
              (V{"_VYK_BITPROP_", "INIT>", "string>", "1>", "3>"}));
    // Each separator closes a field, so n separators give n + 1 fields: three '<' make four, one
    // empty in the middle and one at the end. An empty text therefore still has one field.
    EXPECT_EQ(texts(String("a<<b<").Split("<")), (V{"a", "", "b", ""}));
    EXPECT_EQ(texts(String("").Split(',')), (V{""}));
    // With false the empty fields are dropped, so leading, doubled and trailing spaces leave no
    // trace.
    EXPECT_EQ(texts(String("  s0 s1  s2 ").Split(' ', false)), (V{"s0", "s1", "s2"}));
    // A longer separator is matched as a whole; splitting at each ':' would leave an empty field
    // in the middle.
    EXPECT_EQ(texts(String("a::b").Split("::")), (V{"a", "b"}));
}

TEST(PortString, TrimAndCase) {
    struct Case {
        const char* text;
        char c;
        String::TrimType type;
        const char* want;
    };
    // Trim removes the whole run of the character at the chosen end, not just one: three quotes
    // shrink to nothing.
    const Case cases[] = {
        {"\"core.ngc\"", '"', String::TrimBoth, "core.ngc"},
        {"\"a\"", '"', String::TrimLeft, "a\""},
        {"\"a\"", '"', String::TrimRight, "\"a"},
        {"\"\"\"", '"', String::TrimBoth, ""},
        {"  x ", ' ', String::TrimBoth, "x"},
        {"abc", '"', String::TrimBoth, "abc"},
    };
    for (const Case& c : cases) {
        String s = c.text;
        EXPECT_EQ(s.Trim(c.c, c.type).str(), c.want) << c.text << " type " << c.type;
    }
    String s = "MixEd_1";
    EXPECT_EQ(s.ToLower(), "mixed_1");
    EXPECT_EQ(s.ToUpper(), "MIXED_1");
}

TEST(PortString, HashersForSets) {
    // Hash and equality have to ignore case together. If only the equality did, "Reg_A" and
    // "REG_a" could fall into different buckets and the lookup would miss.
    std::unordered_set<String, Port::StringNoCaseHash, Port::StringNoCaseEqual> names;
    names.insert("Reg_A");
    EXPECT_EQ(names.count("REG_a"), 1u);
    std::unordered_set<String, Port::StringCrcHash> byCrc{"n1", "n2"};
    EXPECT_EQ(byCrc.count("n2"), 1u);
    EXPECT_EQ(Port::StringCrcHash()(String("123456789")), 0xCBF43926u);
    // h = 5h + upper-case code, from 0.
    EXPECT_EQ(Port::StringNoCaseHash()(String("ab")), 5u * 'A' + 'B');
}
