// The grouping of ports that differ only in their lane number (the
// constant low part of their address): only the lanes of one word, under
// one clock and RAM enable, with nothing written between them, become one
// port of the word; their own write enables become byte-write enables.
#include "ramtestmemory.h"

#include "netlist/vykhdloperator.h"
#include "netlist/vykport.h"
#include "support/vykexpectrewrite.h"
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

// "if (e[k])" as front ends elaborate it: oK = eK ? '1' : '0', and the
// active-low form nK = eK ? '0' : '1'.
std::string FrontEndEnables() {
    std::string text;
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        text += "  op o" + n + " MuxCompact[selectors=1] (zero, one, e" + n + ") -> o" + n + "\n  op n" + n +
                " MuxCompact[selectors=1] (one, zero, e" + n + ") -> n" + n + "\n";
    }
    return text;
}

// The word address as a flattened design reads it: cK, a conversion of a
// for each lane; sK, bits 4 to 2 of bus, a slice of its own for each lane;
// t, other bits of bus.
std::string FlattenedAddresses() {
    std::string text;
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k);
        text += "  op c" + n + " Conv_Buffer[type=signed(0 to 2)] (a) -> c" + n + "\n  op s" + n +
                " Slice[4, 2] (bus) -> s" + n + "\n";
    }
    return text + "  op t Slice[5, 3] (bus) -> t\n";
}

std::string Memory(const std::string& writes) {
    return "top block t\n  port in clk : bit\n  port in clk2 : bit\n  port in sel : bit\n"
           "  port in e : array(3 downto 0)\n  port in a : unsigned(2 downto 0)\n  port in b : unsigned(2 downto 0)\n"
           "  port in bus : unsigned(7 downto 0)\n"
           "  port in d0 : array(1 downto 0)\n  port in d1 : array(1 downto 0)\n  port in d2 : array(1 downto 0)\n"
           "  port in d3 : array(1 downto 0)\n  port in dw : array(7 downto 0)\n  port out q : array(7 downto 0)\n"
           "  signal mem : array(0 to 7) of array(7 downto 0) multidriven {FULL_RANGE=\"[0:7][7:0]\", ORIG_DEPTH=8}\n"
           "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n"
           "  op e0 Index[3] (e) -> e0\n  op e1 Index[2] (e) -> e1\n  op e2 Index[1] (e) -> e2\n"
           "  op e3 Index[0] (e) -> e3\n  op ne1 Not (e1) -> e1_n\n"
           "  op g0 MuxCompact[selectors=1] (zero, e0, sel) -> g0\n  op g1 MuxCompact[selectors=1] (zero, e1, e3) -> "
           "g1\n" +
           FrontEndEnables() + FlattenedAddresses() + writes +
           "  op rd MemoryRead (memory=mem, address=a, enable=one) -> q\nend\n";
}

std::string FourLanes(const std::vector<std::string>& enables, const std::vector<std::string>& addresses = {}) {
    std::string writes;
    for (size_t k = 0; k < 4; ++k)
        writes += Lane(static_cast<int>(k), addresses.empty() ? "a" : addresses[k], enables[k], "clk",
                       "w" + std::to_string(k));
    return writes;
}

TEST(RamPortGrouping, OnlyEveryLaneOfOneWordUnderOneClockAndEnableIsOnePort) {
    const struct {
        const char* label;
        std::string writes;
        size_t records;          // write records left
        int writeEnableWidth;    // of the first record
        bool ramEnable = false;  // the first record keeps a RAM enable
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
         4, 1, true},
        {"lanes behind one RAM enable, each with a write enable of its own",
         Lane(0, "a", "g0", "clk", "w0") + Lane(1, "a", "g0", "clk", "w1") + Lane(2, "a", "g0", "clk", "w2") +
             Lane(3, "a", "g0", "clk", "w3"),
         1, 1, true},
        {"lanes each under 'e[k] ? 1 : 0': their RAM enables are their write enables",
         FourLanes({"o0", "o1", "o2", "o3"}), 1, 4},
        {"lanes each under 'e[k] ? 0 : 1'", FourLanes({"n0", "n1", "n2", "n3"}), 1, 4},
        {"'e[k] ? 1 : 0' beside plain and inverted lane enables", FourLanes({"o0", "e1", "e1_n", "n3"}), 1, 4},
        // The record keeps "e ? '1' : '0'" split: RAM enable e before the
        // write enable '1'.
        {"four lanes under one 'e ? 1 : 0': one write of the word", FourLanes({"o2", "o2", "o2", "o2"}), 1, 1, true},
        {"a lane under 'e[k] ? 1 : 0' beside lanes behind a shared RAM enable", FourLanes({"o0", "g0", "g0", "g0"}), 4,
         1, true},
        {"each lane through its own conversion of the word address",
         FourLanes({"e0", "e1", "e2", "e3"}, {"c0", "c1", "c2", "c3"}), 1, 4},
        {"the word address a conversion for some lanes, the signal itself for others",
         FourLanes({"e0", "e1", "e2", "e3"}, {"c0", "a", "c2", "a"}), 1, 4},
        {"each lane through its own slice of the same bits",
         FourLanes({"o0", "o1", "o2", "o3"}, {"s0", "s1", "s2", "s3"}), 1, 4},
        {"slices of other bits are another word", FourLanes({"e0", "e1", "e2", "e3"}, {"s0", "s1", "t", "s3"}), 4, 1},
        {"a whole word written between two lanes keeps them apart",
         Lane(0, "a", "e0", "clk", "w0") + Lane(1, "a", "e1", "clk", "w1") +
             "  op ww ClockedMemoryWrite (address=b, enable=e0, data=dw, clock=clk) -> mem\n" +
             Lane(2, "a", "e2", "clk", "w2") + Lane(3, "a", "e3", "clk", "w3"),
         5, 1},
        {"a whole word written before the lanes leaves them one port",
         "  op ww ClockedMemoryWrite (address=b, enable=e0, data=dw, clock=clk) -> mem\n" +
             FourLanes({"e0", "e1", "e2", "e3"}),
         2, 1},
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
        EXPECT_EQ(c.ramEnable, ports.front()->enable != nullptr);
        if (c.records == 1) {
            EXPECT_EQ(8, ports.front()->dataWidth);
            EXPECT_FALSE(ports.front()->HasConstAddress());
            // The word address of the first lane.
            auto* firstAddress = dynamic_cast<Vyk_HdlOperator::Aggregate*>(m.Node("aw0"));
            ASSERT_TRUE(firstAddress);
            EXPECT_EQ(firstAddress->GetInputEdge(0).get(), ports.front()->address.get());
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
    Vyk_ExpectRewriteHolds(
        "lane reads", [&text]() { return Vyk_ReadTestNetlist(text); }, *m.graph, options);
}

}  // namespace
