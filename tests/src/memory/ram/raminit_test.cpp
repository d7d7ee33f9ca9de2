// Initial contents of a memory as one word per address, and the shapes of
// memory signals they are cut by.
#include "ramtestmemory.h"

#include "netlist/vykmemoryfullrange.h"
#include "netlist/vykproperty.h"

#include <gtest/gtest.h>

namespace {

// Checks how the initial contents of a memory are cut into words, and how the texts of its ranges
// are read. The builder puts a signal declaration, a writer and a data type into a small netlist
// text with a two-bit address, and RamTestMemory turns that text into the signals and the util the
// tests work on. The contents tests fix a word width, or leave it to the data signal they pass,
// call ReadInitialContents and compare the words. The last two tests cut no contents: they check
// the direction of a range property and the parser of full range texts.
std::string Memory(const std::string& signalLine, const std::string& writer, const std::string& dataType) {
    return "top block t\n"
           "  port in clk : bit\n  port in we : bit\n  port in a : unsigned(1 downto 0)\n"
           "  port in din : " +
           dataType + "\n  port out dout : " + dataType + "\n" + signalLine + "\n" + "  op one Const[\"1\"] -> one\n" +
           writer +
           "  op rd MemoryRead (memory=mem, address=a, enable=one) -> dout\n"
           "end\n";
}

const char* const kClockedWriter = "  op wr ClockedMemoryWrite (address=a, enable=we, data=din, clock=clk) -> mem\n";

TEST(RamInit, WordsCountFromTheLeftBound) {
    struct Case {
        const char* signal;
        std::vector<std::string> words;
    };
    // Characters other than 1 become 0 in the words: the last four of the first case, 1x0Z, give
    // 1000, and UUUU and zzzz both give 0000. The bounds 8 to 11 move nothing, so address 8 of the
    // last case is word 0.
    const Case cases[] = {
        // Address k is the k-th word from the left, whatever the direction.
        {"  signal mem : array(0 to 3) of array(3 downto 0) init \"0001001000111x0Z\"",
         {"0001", "0010", "0011", "1000"}},
        {"  signal mem : array(3 downto 0) of signed(3 downto 0) init \"1111000011110000\"",
         {"1111", "0000", "1111", "0000"}},
        {"  signal mem : array(8 to 11) of array(0 to 3) init \"UUUU01011010zzzz\"", {"0000", "0101", "1010", "0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        RamTestMemory m(Memory(c.signal, kClockedWriter, "array(3 downto 0)"));
        m.util.SetOrigWidth(4);
        m.util.SetDepth(4, 4);
        m.util.ReadInitialContents(m.Edge("din"));
        EXPECT_TRUE(m.util.HasInitContents());
        EXPECT_EQ(c.words, m.util.GetInitWords());
        // The string keeps one character per bit of the whole memory, 4 words of 4 bits.
        EXPECT_EQ(16u, m.util.GetInitString().size());
    }
}

TEST(RamInit, InitPropertyWhenNoDefaultValue) {
    // The declaration has no init clause, so the contents can only come from the init property.
    // The test sets no depth: 16 bits in words of 4 give the four words.
    RamTestMemory m(Memory("  signal mem : array(0 to 3) of array(3 downto 0) {init=\"1100110011001100\"}",
                           kClockedWriter, "array(3 downto 0)"));
    m.util.SetOrigWidth(4);
    m.util.ReadInitialContents(m.Edge("din"));
    EXPECT_EQ((std::vector<std::string>{"1100", "1100", "1100", "1100"}), m.util.GetInitWords());
}

TEST(RamInit, PartialLastWordIsDropped) {
    RamTestMemory m(Memory("  signal mem : array(0 to 3) of array(3 downto 0) {init=\"11001100110\"}", kClockedWriter,
                           "array(3 downto 0)"));
    m.util.SetOrigWidth(4);
    m.util.ReadInitialContents(m.Edge("din"));
    // Eleven bits hold two full words of 4 and a rest of 110. The rest is not padded into a third
    // word.
    EXPECT_EQ((std::vector<std::string>{"1100", "1100"}), m.util.GetInitWords());
    // Only the words lose the partial rest; the string keeps all eleven characters.
    EXPECT_EQ("11001100110", m.util.GetInitString());
}

TEST(RamInit, NoContentsGiveZeroWords) {
    RamTestMemory m(Memory("  signal mem : array(0 to 3) of array(3 downto 0)", kClockedWriter, "array(3 downto 0)"));
    m.util.SetOrigWidth(4);
    // The two depths differ on purpose: three words below show that the zero words follow the
    // second value, not the first.
    m.util.SetDepth(4, 3);
    m.util.ReadInitialContents(m.Edge("din"));
    // Zero words alone do not tell a memory without contents from one initialised to zeros; this
    // flag does.
    EXPECT_FALSE(m.util.HasInitContents());
    EXPECT_EQ((std::vector<std::string>{"0000", "0000", "0000"}), m.util.GetInitWords());
    EXPECT_EQ("", m.util.GetInitString());
}

TEST(RamInit, ConstantMemoryTakesItsDriverAndDepth) {
    struct Case {
        const char* fullRange;
        int depth;
    };
    // 12 bits of 4-bit words are three words whatever the bounds: an
    // address counts words from the left bound, so no bound adds a word
    // (an offset range would read its top words unknown, a negative one
    // would lose them).
    const Case cases[] = {{"(0 to 2)(3 downto 0)", 3},
                          {"(2 to 4)(3 downto 0)", 3},
                          {"(-3 to -1)(3 downto 0)", 3},
                          {"(1 downto -1)(0 to 3)", 3}};
    // 14 bits of 4-bit words: four words, the last one partial.
    {
        RamTestMemory m(Memory("  signal mem : array(13 downto 0)", "  op c Const[\"00010010001101\"] -> mem\n",
                               "array(3 downto 0)"));
        m.util.ReadInitialContents(m.Edge("din"));
        // The depth rounds up, 14 / 4 giving 4, while the word list holds full words only and so
        // stops at three. The two counts may differ, so an index below the depth can still lie
        // past the end of the list.
        EXPECT_EQ(4, m.util.GetDepth());
        EXPECT_EQ((std::vector<std::string>{"0001", "0010", "0011"}), m.util.GetInitWords());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullRange);
        RamTestMemory m(Memory(
            std::string("  signal mem : array(0 to 2) of array(3 downto 0) {FULL_RANGE=\"") + c.fullRange + "\"}",
            "  op c Const[\"000100100011\"] -> mem\n", "array(3 downto 0)"));
        // With the depths cleared, the expected 3 has to come from the constant: 12 bits in words
        // of 4.
        m.util.SetDepth(0, 0);
        m.util.ReadInitialContents(m.Edge("din"));
        // No word width was set here; the 4 comes from the type of din, the data signal passed in.
        EXPECT_EQ(4, m.util.GetOrigWidth());
        EXPECT_EQ(c.depth, m.util.GetDepth());
        EXPECT_EQ((std::vector<std::string>{"0001", "0010", "0011"}), m.util.GetInitWords());
    }
}

TEST(RamInit, ZeroWidthWordsCutNothing) {
    // The memory has a constant driver of 16 bits, so contents exist and only the missing word
    // width keeps them from being cut.
    RamTestMemory m(Memory("  signal mem : array(0 to 3) of array(3 downto 0)",
                           "  op c Const[\"0001001000110100\"] -> mem\n", "array(3 downto 0)"));
    // A data signal without a type: no word width to cut by.
    m.util.ReadInitialContents(Vyk_Edge_Ptr());
    EXPECT_EQ(0, m.util.GetOrigWidth());
    EXPECT_EQ(0, m.util.GetDepth());
    EXPECT_TRUE(m.util.GetInitWords().empty());
}

TEST(RamInit, DescendingRangeTexts) {
    struct Case {
        const char* text;  // null: no property
        bool descending;
    };
    // Equal bounds count as descending, as does a missing property, but a text that cannot be read
    // counts as ascending. The word between the bounds is read in either case, a bracket without
    // its partner makes the text unreadable, and negative bounds compare by value: -1 is above -4.
    const Case cases[] = {{nullptr, true}, {"7 downto 0", true}, {"0 TO 7", false}, {"[3:0]", true},   {"[0:3]", false},
                          {"[2:2]", true}, {"3:0]", false},      {"[-1:-4]", true}, {"garbage", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        RamTestMemory m(Memory("  signal mem : array(0 to 3) of bit", kClockedWriter, "bit"));
        // For the null case no property is added at all, which differs from a property with an
        // unreadable text.
        if (c.text) m.memory->AddPropertyString("ORIG_DEPTH_RANGE", c.text);
        EXPECT_EQ(c.descending, Vyk_RAMUtil::IsDescendingRange(m.memory, "ORIG_DEPTH_RANGE"));
    }
}

TEST(RamInit, FullRangeTexts) {
    struct Case {
        const char* text;
        int dimensions;
        long left0, right0;
        bool upTo0;
        long length1;
        int cardinality0;
        long dataLength;  // a memory of bits holds one position per address
    };
    // The cardinality is the number of address bits for the count of positions, not for the
    // largest bound: 9 down to 2 are 8 positions and need 3 bits, although 9 itself would need 4.
    // One position needs 0 bits. A dimension the text does not have answers length 0.
    const Case cases[] = {
        {"(0 to 15)(7 downto 0)", 2, 0, 15, true, 8, 4, 8},
        {"15 downto 0, 7 downto 0", 2, 15, 0, false, 8, 4, 8},
        {"[9:2][0:3]", 2, 9, 2, false, 4, 3, 4},
        {"(-4 TO 3)", 1, -4, 3, true, 0, 3, 1},
        {"(0 to 0)", 1, 0, 0, true, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Vyk_MemoryFullRange range;
        // A failed parse ends the test here, since the checks below would compare the bounds of an
        // empty range.
        ASSERT_TRUE(range.Parse(c.text));
        EXPECT_EQ(c.dimensions, range.GetDimension());
        EXPECT_EQ(c.left0, range.GetRange(0).GetLeft());
        EXPECT_EQ(c.right0, range.GetRange(0).GetRight());
        EXPECT_EQ(c.upTo0, range.GetRange(0).IsUpTo());
        EXPECT_EQ(c.length1, range.GetRange(1).GetLength());
        EXPECT_EQ(c.cardinality0, range.GetRange(0).GetCardinality());
        EXPECT_EQ(c.cardinality0, range.GetAddressRange().GetCardinality());
        EXPECT_EQ(c.dataLength, range.GetDataRange().GetLength());
    }
    // Text left over after a complete dimension fails the whole parse: (0 to 3) x leaves the range
    // empty instead of keeping 0 to 3.
    for (const char* bad : {"", "(0 to)", "[1:2", "0 upto 3", "(0 to 3) x"}) {
        SCOPED_TRACE(bad);
        Vyk_MemoryFullRange range;
        EXPECT_FALSE(range.Parse(bad));
        EXPECT_TRUE(range.IsEmpty());
    }
}

}  // namespace
