// The grouping of ports that differ only in their lane number (the
// constant low part of their address): only the lanes of one word, under
// one clock and RAM enable, with nothing written between them, become one
// port of the word; their own write enables become byte-write enables.
#include "ramtestmemory.h"

#include "support/vykexpectrewrite.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An 8-bit memory written in 2-bit lanes: op lines for lane k of word
// address a, with enable e and clock c ("wK" the element's name).
std::string Lane(int k, const std::string& address, const std::string& enable, const std::string& clock,
                 const std::string& name) {
    const std::string lane = "l" + name;
    return "  op c" + name + " Const[\"" + std::string(1, static_cast<char>('0' + k / 2)) +
           std::string(1, static_cast<char>('0' + k % 2)) + "\"] -> c" + name + "\n  op a" + name +
           " Aggregate[type=unsigned(4 downto 0)] (" + address + ", c" + name + ") -> a" + name + "\n  op " + name +
           " ClockedMemoryWrite (address=a" + name + ", enable=" + enable + ", data=d" + std::to_string(k) +
           ", clock=" + clock + ") -> mem\n";
}

std::string Memory(const std::string& writes) {
    return "top block t\n  port in clk : bit\n  port in clk2 : bit\n  port in sel : bit\n"
           "  port in e : array(3 downto 0)\n  port in a : unsigned(2 downto 0)\n  port in b : unsigned(2 downto 0)\n"
           "  port in d0 : array(1 downto 0)\n  port in d1 : array(1 downto 0)\n  port in d2 : array(1 downto 0)\n"
           "  port in d3 : array(1 downto 0)\n  port in dw : array(7 downto 0)\n  port out q : array(7 downto 0)\n"
           "  signal mem : array(0 to 7) of array(7 downto 0) multidriven {FULL_RANGE=\"[0:7][7:0]\", ORIG_DEPTH=8}\n"
           "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n"
           "  op e0 Index[3] (e) -> e0\n  op e1 Index[2] (e) -> e1\n  op e2 Index[1] (e) -> e2\n"
           "  op e3 Index[0] (e) -> e3\n  op ne1 Not (e1) -> e1_n\n"
           "  op g0 MuxCompact[selectors=1] (zero, e0, sel) -> g0\n  op g1 MuxCompact[selectors=1] (zero, e1, e3) -> g1\n" +
           writes + "  op rd MemoryRead (memory=mem, address=a, enable=one) -> q\nend\n";
}

std::string FourLanes(const std::vector<std::string>& enables) {
    std::string writes;
    for (int k = 0; k < 4; ++k) writes += Lane(k, "a", enables[static_cast<size_t>(k)], "clk", "w" + std::to_string(k));
    return writes;
}

TEST(RamPortGrouping, OnlyEveryLaneOfOneWordUnderOneClockAndEnableIsOnePort) {
    const struct {
        const char* label;
        std::string writes;
        size_t records;       // write records left
        int writeEnableWidth;  // of the first record
    } cases[] = {
        {"four lanes, each under its own enable: byte-write enables", FourLanes({"e0", "e1", "e2", "e3"}), 1, 4},
        {"an inverted lane enable is one more byte-write enable", FourLanes({"e0", "e1_n", "e2", "e3"}), 1, 4},
        {"four lanes under one enable: one write of the word", FourLanes({"e0", "e0", "e0", "e0"}), 1, 1},
        {"lanes 0 and 2 of four are no word", Lane(0, "a", "e0", "clk", "w0") + Lane(2, "a", "e2", "clk", "w2"), 2, 1},
        {"lane 0 twice and lane 1 twice are no word",
         Lane(0, "a", "e0", "clk", "w0") + Lane(0, "a", "e1", "clk", "x0") + Lane(1, "a", "e2", "clk", "w1") +
             Lane(1, "a", "e3", "clk", "x1"),
         4, 1},
        {"lanes on two clocks",
         Lane(0, "a", "e0", "clk", "w0") + Lane(1, "a", "e1", "clk2", "w1") + Lane(2, "a", "e2", "clk", "w2") +
             Lane(3, "a", "e3", "clk", "w3"),
         4, 1},
        {"lanes of two word addresses",
         Lane(0, "a", "e0", "clk", "w0") + Lane(1, "a", "e1", "clk", "w1") + Lane(2, "b", "e2", "clk", "w2") +
             Lane(3, "b", "e3", "clk", "w3"),
         4, 1},
        {"lanes behind two RAM enables",
         Lane(0, "a", "g0", "clk", "w0") + Lane(1, "a", "g1", "clk", "w1") + Lane(2, "a", "g0", "clk", "w2") +
             Lane(3, "a", "g0", "clk", "w3"),
         4, 1},
        {"a whole word written between two lanes keeps them apart",
         Lane(0, "a", "e0", "clk", "w0") + Lane(1, "a", "e1", "clk", "w1") +
             "  op ww ClockedMemoryWrite (address=b, enable=e0, data=dw, clock=clk) -> mem\n" +
             Lane(2, "a", "e2", "clk", "w2") + Lane(3, "a", "e3", "clk", "w3"),
         5, 1},
        {"a whole word written before the lanes leaves them one port",
         "  op ww ClockedMemoryWrite (address=b, enable=e0, data=dw, clock=clk) -> mem\n" +
             FourLanes({"e0", "e1", "e2", "e3"}),
         2,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RamTestMemory m(Memory(c.writes));
        ASSERT_TRUE(m.graph);
        m.util.SortAndGroupPorts(m.util.GetWritePorts());
        const Vyk_RAMUtil::PortList& ports = m.util.GetWritePorts();
        EXPECT_EQ(c.records, ports.size());
        if (ports.empty()) continue;
        EXPECT_EQ(c.writeEnableWidth, ports.front()->writeEnableWidth);
        if (c.records == 1) {
            EXPECT_EQ(8, ports.front()->dataWidth);
            EXPECT_EQ(m.Edge("a"), ports.front()->address.get());
            EXPECT_FALSE(ports.front()->HasConstAddress());
        }
    }
}

// Reads of every lane of a word become one read of the word whose lanes
// are slices, the old reads off the memory: the graph computes the same.
TEST(RamPortGrouping, LaneReadsBecomeOneReadOfTheWord) {
    const std::string text =
        "top block t\n  port in clk : bit\n  port in we : bit\n  port in a : unsigned(2 downto 0)\n"
        "  port in r : unsigned(2 downto 0)\n  port in d : array(7 downto 0)\n"
        "  port out q0 : array(3 downto 0)\n  port out q1 : array(3 downto 0)\n"
        "  signal mem : array(0 to 7) of array(7 downto 0) init "
        "\"0001001000110100010101100111100010011010101111001101111011110000\" {FULL_RANGE=\"[0:7][7:0]\", "
        "ORIG_DEPTH=8}\n"
        "  op one Const[\"1\"] -> one\n  op k0 Const[\"0\"] -> k0\n  op k1 Const[\"1\"] -> k1\n"
        "  op r0 Aggregate[type=unsigned(3 downto 0)] (r, k0) -> r0\n"
        "  op r1 Aggregate[type=unsigned(3 downto 0)] (r, k1) -> r1\n"
        "  op wr ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
        "  op rd1 MemoryRead (memory=mem, address=r1, enable=one) -> q1\n"
        "  op rd0 MemoryRead (memory=mem, address=r0, enable=one) -> q0\nend\n";
    RamTestMemory m(text);
    ASSERT_TRUE(m.graph);
    m.util.SetShape(8, 3);
    m.util.SortAndGroupPorts(m.util.GetReadPorts());
    ASSERT_EQ(1u, m.util.GetReadPorts().size());
    const Vyk_RamPort& word = *m.util.GetReadPorts().front();
    EXPECT_EQ(8, word.dataWidth);
    EXPECT_EQ(m.Edge("r"), word.address.get());
    EXPECT_EQ(1u, m.memory->GetNbDstPorts());
    // The old reads are left without connections for the cleaning pass.
    for (const char* old : {"rd0", "rd1"}) {
        Vyk_Node* node = m.Node(old);
        ASSERT_TRUE(node);
        for (int i = 0; i < node->GetNbPorts(); ++i) EXPECT_FALSE(node->GetPort(i)->GetSignal()) << old;
        m.block->DeleteNodeFromBlock(node);
    }
    Vyk_RewriteCheck::Options options = Vyk_RewriteCheckWithoutFlow();
    Vyk_ExpectRewriteHolds("lane reads", [&text]() { return Vyk_ReadTestNetlist(text); }, *m.graph, options);
}

}  // namespace
