// Address analysis of a memory: constant address parts, depth reduction,
// address kinds, reads of another shape than the memory's words, the depth
// against the address width and the initial contents.
#include "ramtestmemory.h"

#include "macro/vykmacroprint.h"
#include "netlist/vykhdlinfo.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "util/vykparam.h"

#include <gtest/gtest.h>

namespace {

// Two writes at {prefix, a} and a read at {readPrefix, b} of a memory of 8
// words of 4 bits (address 3 bits); the case gives the two constants.
std::string PrefixedMemory(const char* writePrefix, const char* readPrefix, const char* extra = "") {
    // The first literal is wrapped in std::string so that the + operators join strings, not
    // pointers. The constant is the first, high part of each aggregate: prefix "1" with a = "01"
    // gives address 101, word 5. Both writes share wa, so only the read can disagree with them
    // about the prefix.
    return std::string(
               "top block t\n"
               "  port in clk : bit\n  port in we : bit\n  port in we2 : bit\n"
               "  port in a : unsigned(1 downto 0)\n  port in b : unsigned(1 downto 0)\n"
               "  port in din : array(3 downto 0)\n  port in din2 : array(3 downto 0)\n"
               "  port out dout : array(3 downto 0)\n"
               "  signal mem : array(0 to 7) of array(3 downto 0) multidriven\n") +
           extra +
           "  op one Const[\"1\"] -> one\n"
           "  op cw Const[\"" +
           writePrefix +
           "\"] -> cw\n"
           "  op cr Const[\"" +
           readPrefix +
           "\"] -> cr\n"
           "  op wa Aggregate[type=array(2 downto 0)] (cw, a) -> wa\n"
           "  op ra Aggregate[type=array(2 downto 0)] (cr, b) -> ra\n"
           "  op wr ClockedMemoryWrite (address=wa, enable=we, data=din, clock=clk) -> mem\n"
           "  op wr2 ClockedMemoryWrite (address=wa, enable=we2, data=din2, clock=clk) -> mem\n"
           "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> dout\n"
           "end\n";
}

// Every port addresses {1, 2-bit rest}, so only words 4 to 7 are ever reached and the leading 1
// tells no two accesses apart. Each record can then take its rest, a or b, as the whole address.
TEST(RamAddress, ReduceDepthDropsASharedHighConstant) {
    // The value -1 leaves the reduction on; the refusal cases use 0 to switch it off.
    ScopedParam unset("reduce_ram", -1);
    RamTestMemory m(PrefixedMemory("1", "1"));
    Vyk_RAMUtil& util = m.util;
    EXPECT_TRUE(util.ReduceDepth());
    EXPECT_EQ(m.Edge("a"), m.Port("wr")->address.get());
    EXPECT_EQ(m.Edge("a"), m.Port("wr2")->address.get());
    EXPECT_EQ(m.Edge("b"), m.Port("rd")->address.get());
    // Only the records change.
    EXPECT_EQ(m.Edge("wa"), Vyk_RAMUtil::GetPortSignal(*m.Port("wr"), "addr").get());
    // The record's width is read after it has been recomputed from the record's address: 3 bits of
    // wa less the one constant bit leave the 2 bits of a.
    Vyk_RAMUtil::UpdatePortWidths(util.GetWritePorts());
    EXPECT_EQ(2, m.Port("wr")->addressWidth);
}

// Each row differs from the successful reduction in one respect only, so a refusal can be put down
// to that respect.
TEST(RamAddress, ReduceDepthRefusals) {
    struct Case {
        const char* name;
        const char* writePrefix;
        const char* readPrefix;
        int reduceRam;
        const char* extra;
    };
    const Case cases[] = {
        {"prefixes differ", "1", "0", -1, ""},
        {"reduction switched off", "1", "1", 0, ""},
        // Words of a memory that starts with known contents would move.
        {"initial contents", "1", "1", -1, ""},
    };
    // The graph is built anew for each row, since a reduction that wrongly went through would
    // change the records the next row starts from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedParam reduce("reduce_ram", c.reduceRam);
        RamTestMemory m(PrefixedMemory(c.writePrefix, c.readPrefix, c.extra));
        // The property has to be on the memory before ReduceDepth runs. Its 32 characters are one
        // bit for each of the 8 words of 4 bits.
        if (std::string(c.name) == "initial contents") m.memory->AddPropertyString("init", std::string(32, '1'));
        // A refusal must be complete: the write and the read records both still hold their full
        // 3-bit addresses, because a reduction of only one side would make them reach different
        // words.
        EXPECT_FALSE(m.util.ReduceDepth());
        EXPECT_EQ(m.Edge("wa"), m.Port("wr")->address.get());
        EXPECT_EQ(m.Edge("ra"), m.Port("rd")->address.get());
    }
}

TEST(RamAddress, ReduceDepthNeedsOneReducedAddressWidth) {
    // The read's prefix sits on a wider rest: {1, b, b} reaches other words
    // than {1, a} does for the same reduced value.
    RamTestMemory m(
        "top block t\n"
        "  port in clk : bit\n  port in we : bit\n  port in a : unsigned(1 downto 0)\n  port in b : bit\n"
        "  port in din : array(3 downto 0)\n  port out dout : array(3 downto 0)\n"
        "  signal mem : array(0 to 7) of array(3 downto 0)\n"
        "  op one Const[\"1\"] -> one\n  op c1 Const[\"1\"] -> c1\n  op c2 Const[\"1\"] -> c2\n"
        "  op wa Aggregate[type=array(2 downto 0)] (c1, a) -> wa\n"
        "  op ra Aggregate[type=array(1 downto 0)] (c2, b) -> ra\n"
        "  op wr ClockedMemoryWrite (address=wa, enable=we, data=din, clock=clk) -> mem\n"
        "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> dout\n"
        "end\n");
    // Both constants are "1", so comparing the prefixes alone would not refuse. The rests are 2
    // bits (a) and 1 bit (b): a = "01" writes word 101 = 5, while b = "1" reads word 11 = 3, yet
    // both rests have the value 1.
    EXPECT_FALSE(m.util.ReduceDepth());
}

// The contents come from a Const driving mem, 8 words of 4 bits, and not from a write. The read's
// prefix would otherwise qualify: with b = 0 it reads word 4, which holds 0101, but without the
// prefix it would read word 0, which holds 0001.
TEST(RamAddress, ConstantMemoryIsNeverReduced) {
    RamTestMemory m(
        "top block t\n"
        "  port in b : unsigned(1 downto 0)\n  port out dout : array(3 downto 0)\n"
        "  signal mem : array(0 to 7) of array(3 downto 0)\n"
        "  op one Const[\"1\"] -> one\n  op cr Const[\"1\"] -> cr\n"
        "  op c Const[\"00010010001101000101011001111000\"] -> mem\n"
        "  op ra Aggregate[type=array(2 downto 0)] (cr, b) -> ra\n"
        "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> dout\n"
        "end\n");
    EXPECT_FALSE(m.util.ReduceDepth());
}

TEST(RamAddress, SplitConstantAddressPartOfLongConcatenations) {
    RamTestMemory m(
        "top block t\n"
        "  port in x : unsigned(1 downto 0)\n  port in y : bit\n  port out dout : array(3 downto 0)\n"
        "  signal mem : array(0 to 31) of array(3 downto 0)\n"
        "  op one Const[\"1\"] -> one\n  op c Const[\"10\"] -> c\n"
        "  op ra Aggregate[type=array(4 downto 0)] (c, x, y) -> ra\n"
        "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> dout\n"
        "end\n");
    Vyk_RAMUtil& util = m.util;
    // The shape is 4 data bits and 3 address bits, the 3 being what is left of the 5-bit ra once
    // the constant "10" is taken off.
    util.SetShape(4, 3);
    std::string constant;
    // The constant comes back through the second argument and the remaining address as the result.
    // The last argument switches off the check of the remaining width against the shape.
    Vyk_Edge_Ptr rest = util.SplitConstantAddressPart(m.Edge("ra"), constant, "HIGH", false);
    EXPECT_EQ("10", constant);
    // The split has to yield a new signal. ra itself is also driven by an aggregate, but its first
    // input is the constant, so the input checks below would look at the wrong node.
    ASSERT_NE(m.Edge("ra"), rest.get());
    auto* aggregate = dynamic_cast<Vyk_HdlOperator::Aggregate*>(rest->GetSrcPort(0)->GetNode());
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(m.Edge("x"), aggregate->GetInput(0).get());
    EXPECT_EQ(m.Edge("y"), aggregate->GetInput(1).get());
    // The new aggregate keeps x above y, 2 + 1 = 3 bits, in the order they had in ra.
    EXPECT_EQ(3, Vyk_HdlType::WidthOf(rest));
    // With the width checked against another address width: the constant is
    // still given, the address comes back whole.
    util.SetShape(4, 5);
    // Emptied so that the "10" expected below must come from the next call and not be left from
    // the first. In that call the rest has 3 bits where the shape asks for 5.
    constant.clear();
    EXPECT_EQ(m.Edge("ra"), util.SplitConstantAddressPart(m.Edge("ra"), constant, "HIGH", true).get());
    EXPECT_EQ("10", constant);
    // No constant at the low end.
    constant.clear();
    // The lowest part of ra is y, an input port, so there is nothing to split off even though a
    // constant stands at the other end.
    EXPECT_EQ(m.Edge("ra"), util.SplitConstantAddressPart(m.Edge("ra"), constant, "LOW", false).get());
    EXPECT_EQ("", constant);
}

// The bits are added below the address: x = "10" with "01" appended is 1001, which is 9. The
// result has a type of its own, array(0 to 3), and does not carry on the unsigned descending range
// of x.
TEST(RamAddress, AppendConstantBits) {
    RamTestMemory m("top block t\n  port in x : unsigned(1 downto 0)\n  signal mem : array(0 to 3) of bit\nend\n");
    Vyk_Edge_Ptr appended = m.util.AppendConstantBits(m.Edge("x"), "01");
    auto* aggregate = dynamic_cast<Vyk_HdlOperator::Aggregate*>(appended->GetSrcPort(0)->GetNode());
    ASSERT_TRUE(aggregate);
    EXPECT_EQ(m.Edge("x"), aggregate->GetInput(0).get());
    EXPECT_EQ("01", Vyk_RAMUtil::GetDrivingConstValue(aggregate->GetInput(1).get()));
    EXPECT_EQ("array(0 to 3)", appended->GetHdlType().ToString());
}

// The read uses the plain port a3, so whatever is found comes from the write address alone.
TEST(RamAddress, AddressKinds) {
    struct Case {
        const char* writeAddress;  // lines that make "wa"
        // The largest address that is constant in all its bits, or -1 if there is none. "101"
        // gives 5; "1x1" is constant but has no number, so it gives -1 and counts as a don't-care
        // address.
        int maxConst;
        bool prefixed, suffixed, dontCare;
    };
    const Case cases[] = {
        {"  op c Const[\"101\"] -> wa\n", 5, false, false, false},
        {"  op c Const[\"1x1\"] -> wa\n", -1, false, false, true},
        {"  op c Const[\"1\"] -> c\n  op ag Aggregate[type=array(2 downto 0)] (c, a) -> wa\n", -1, true, false, false},
        {"  op c Const[\"1\"] -> c\n  op ag Aggregate[type=array(2 downto 0)] (a, c) -> wa\n", -1, false, true, false},
        {"  op c Const[\"X\"] -> c\n  op ag Aggregate[type=array(2 downto 0)] (a, c) -> wa\n", -1, false, true, true},
        {"  op b Buffer (a3) -> wa\n", -1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writeAddress);
        RamTestMemory m(std::string("top block t\n"
                                    "  port in clk : bit\n  port in we : bit\n  port in a : unsigned(1 downto 0)\n"
                                    "  port in a3 : unsigned(2 downto 0)\n  port in din : array(3 downto 0)\n"
                                    "  port out dout : array(3 downto 0)\n"
                                    "  signal mem : array(0 to 7) of array(3 downto 0)\n"
                                    "  op one Const[\"1\"] -> one\n") +
                        c.writeAddress +
                        "  op wr ClockedMemoryWrite (address=wa, enable=we, data=din, clock=clk) -> mem\n"
                        "  op rd MemoryRead (memory=mem, address=a3, enable=one) -> dout\n"
                        "end\n");
        // Has to come before the four queries, which ask for what it found. A constant "X" at the
        // low end sets two flags at once, suffixed and don't care.
        m.util.ReportAddressKinds();
        EXPECT_EQ(c.maxConst, m.util.GetMaxConstAddress());
        EXPECT_EQ(c.prefixed, m.util.HasPrefixedAddress());
        EXPECT_EQ(c.suffixed, m.util.HasSuffixedAddress());
        EXPECT_EQ(c.dontCare, m.util.HasDontCareAddress());
    }
}

// With two constant reads, 010 = 2 and 110 = 6, the larger one is kept. No write is needed for
// read addresses to be counted.
TEST(RamAddress, AddressKindsOfAReadOnlyMemoryAndTheirTrace) {
    RamTestMemory m(
        "top block t\n"
        "  port out d1 : array(3 downto 0)\n  port out d2 : array(3 downto 0)\n"
        "  signal mem : array(0 to 7) of array(3 downto 0)\n"
        "  op one Const[\"1\"] -> one\n  op k2 Const[\"010\"] -> k2\n  op k6 Const[\"110\"] -> k6\n"
        "  op rd1 MemoryRead (memory=mem, address=k2, enable=one) -> d1\n"
        "  op rd2 MemoryRead (memory=mem, address=k6, enable=one) -> d2\n"
        "end\n");
    m.util.SetDebugLevel(1);
    Port::CapturingSink sink;
    // Declared after the sink it refers to, so it is destroyed first and never outlives it.
    Port::ScopedMsgSink scoped(sink);
    m.util.ReportAddressKinds();
    EXPECT_EQ(6, m.util.GetMaxConstAddress());
    // The whole list is compared: one line for the memory, not one for each constant address.
    EXPECT_EQ(std::vector<std::string>{"  The RAM mem, parent t, has static addresses\n"},
              sink.TextsAt(Port::MsgLevel::Status));
}

// 32 ones are the largest value that fits; a one followed by 32 zeros is 2^32 and overflows. An
// empty text is an error, not zero.
TEST(RamAddress, ParseBinaryUnsigned) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
        const char* error;
    };
    const Case cases[] = {
        {"0", true, 0, ""},
        {"101", true, 5, ""},
        {"11111111111111111111111111111111", true, 0xffffffffu, ""},
        {"100000000000000000000000000000000", false, 77,
         "Overflow unsigned integer : 100000000000000000000000000000000\n"},
        {"1x1", false, 77, "Not an unsigned integer : 1x1\n"},
        {"", false, 77, "Not an unsigned integer : \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Port::CapturingSink sink;
        Port::ScopedMsgSink scoped(sink);
        // 77 is a marker no valid row yields: a failed parse must leave the caller's value as it
        // was.
        uint32_t value = 77;
        EXPECT_EQ(c.ok, Vyk_RAMUtil::ParseBinaryUnsigned(value, c.text, 0));
        EXPECT_TRUE(sink.records().empty()) << "silent without a report level";
        EXPECT_EQ(c.value, value);
        // The same text again at report level 1, this time only for the messages; the result was
        // checked above.
        Vyk_RAMUtil::ParseBinaryUnsigned(value, c.text, 1);
        const std::vector<std::string> errors = sink.TextsAt(Port::MsgLevel::Error);
        EXPECT_EQ(c.ok ? 0u : 1u, errors.size());
        // Guards errors[0], since the count check above does not end the test when it fails.
        if (!c.ok && !errors.empty()) {
            EXPECT_EQ(c.error, errors[0]);
        }
    }
}

// The declared depth counts the memory's 4-bit words; in words of ports
// wider than that, a partial last word counts as one: 18 memory words are
// four and a half 16-bit words, more than a 2-bit address reaches, and 14
// are three and a half, all of which it reaches.
TEST(RamAddress, CheckDepthAgainstTheAddressWidth) {
    struct Case {
        int origDepth, dataWidth, addressWidth, depth, message;
    };
    // The address reach is compared in port words. 11 memory words of 4 bits make 2.75, so 3,
    // words of 16 bits; 2 address bits reach 4, which gives message 2 and leaves the depth at 11.
    // Only a memory too deep for its address is cut, to the number of words reached: 10 words with
    // 3 address bits become 8.
    const Case cases[] = {{10, 4, 3, 8, 3},    {6, 4, 3, 6, 2},     {8, 4, 3, 8, -1},  {18, 16, 2, 4, 3},
                          {14, 16, 2, 14, -1}, {16, 16, 2, 16, -1}, {11, 16, 2, 11, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.origDepth) + " words, ports of " + std::to_string(c.dataWidth) + " bits");
        RamTestMemory m(PrefixedMemory("1", "1"));
        // Named so that it lives until the end of the loop body; a temporary would be gone before
        // CheckDepth runs.
        Vyk_MacroPrint collector(m.graph.get(), 0);
        m.util.SetShape(c.dataWidth, c.addressWidth);
        // The netlist always declares 8 words, so the depth of the case is set here.
        m.util.SetDepth(c.origDepth, 0);
        EXPECT_EQ(c.depth, m.util.CheckDepth(c.addressWidth));
        // Both messages are looked up every time: the expected one must be there and the other
        // must not. A case with -1 matches neither, so it demands that both are absent.
        for (int id : {2, 3})
            EXPECT_EQ(id == c.message, m.memory->GetOwnProperty("Msg" + std::to_string(id)) != nullptr);
    }
}

}  // namespace
