// The memory port collector's keys and its refusals: what the fixture
// catalogue cannot show (ending the session, shapes the rules do not know,
// keys of same-named signals).
#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "port/vykmsg.h"
#include "port/vyksessionend.h"
#include "simplif/vykcompactmemwritesslice.h"
#include "simplif/vykreduceaddresswidth.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Vyk_HdlOperator;

// The writes that still drive the memory.
int CountWrites(const Vyk_Graph& graph) { return graph.GetTopNode()->GetEdgeByName("mem")->GetNbSrcPorts(); }

// Two one-bit writes covering a two-bit word, under the memory properties
// given.
std::string TwoBitWrites(const std::string& properties) {
    // The word address wa gets a constant low bit, so wa = 2 makes bit addresses 4 and 5. Write w0
    // puts d[1] at the even address and w1 puts d[0] at the odd one, under the same clock and
    // enable, which lets a rule join them into one two-bit write.
    return "top block t\n"
           "  port in clk : bit\n  port in en : bit\n  port in wa : array(1 downto 0)\n"
           "  port in d : array(1 downto 0)\n  port out q : array(1 downto 0)\n"
           "  port in ra : array(1 downto 0)\n"
           "  signal mem : array(0 to 3) of array(1 downto 0) multidriven {" +
           properties +
           "}\n"
           "  op one Const[\"1\"] -> one\n"
           "  op k0 Const[\"0\"] -> k0\n  op k1 Const[\"1\"] -> k1\n"
           "  op a0 Aggregate (wa, k0) -> a0\n  op a1 Aggregate (wa, k1) -> a1\n"
           "  op d0 Index[1] (d) -> d0\n  op d1 Index[0] (d) -> d1\n"
           "  op w0 ClockedMemoryWrite (address=a0, enable=en, data=d0, clock=clk) -> mem\n"
           "  op w1 ClockedMemoryWrite (address=a1, enable=en, data=d1, clock=clk) -> mem\n"
           "  op r MemoryRead (memory=mem, address=ra, enable=one) -> q\n"
           "end\n";
}

// One write left means the two were joined, two means the memory was left as it was. A missing
// BYTEWREN counts like yes in either spelling, and NO keeps the writes apart. The last shape has 8
// * 2 = 16 bits against the 4 * 2 = 8 of the signal.
TEST(MemoryPortCollector, ByteWriteMarkDecidesWhetherPortsAreSliced) {
    const struct {
        const char* properties;
        int writesAfter;
    } cases[] = {
        {"FULL_RANGE=\"[0:3][1:0]\"", 1},
        {"FULL_RANGE=\"[0:3][1:0]\", BYTEWREN=\"yes\"", 1},
        {"FULL_RANGE=\"[0:3][1:0]\", BYTEWREN=\"Yes\"", 1},
        {"FULL_RANGE=\"[0:3][1:0]\", BYTEWREN=\"NO\"", 2},
        // The shape must hold as many bits as the memory signal.
        {"FULL_RANGE=\"[0:7][1:0]\"", 2},
    };
    for (const auto& c : cases) {
        // The rule rewrites the graph, so each case reads its own.
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(TwoBitWrites(c.properties));
        ASSERT_TRUE(graph);
        Vyk_HierBlock* top = graph->GetTopNode();
        Vyk_CompactWriteBySlice rule(0x104F);
        rule.RunPasses(top->GetEdgeByName("mem"), top);
        EXPECT_EQ(c.writesAfter, CountWrites(*graph)) << c.properties;
    }
}

TEST(MemoryPortCollector, ShapeOfMoreThanTwoDimensionsLeavesTheMemoryAlone) {
    // This shape holds 2 * 2 * 2 = 8 bits, as many as the memory signal, so the refusal comes from
    // the number of dimensions and not from the size.
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(TwoBitWrites("FULL_RANGE=\"[0:1][0:1][1:0]\""));
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    // The sink is declared outside the block that redirects messages into it, so its texts can
    // still be read once the redirection has ended.
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_CompactWriteBySlice rule(0x104F);
        rule.RunPasses(top->GetEdgeByName("mem"), top);
    }
    EXPECT_EQ(2, CountWrites(*graph));
    EXPECT_EQ(std::vector<std::string>{"Aborting GetAddressRange....\n"}, sink.TextsAt(Port::MsgLevel::Status));
}

TEST(MemoryPortCollector, AsynchronousWriteEndsTheSessionWithItsError) {
    // The write has no clock input, unlike the ones in TwoBitWrites, and that is what the rule
    // reports as an error.
    const std::string text =
        "top block blk\n"
        "  port in en : bit\n  port in wa : array(1 downto 0)\n  port in d : array(1 downto 0)\n"
        "  port out q : array(1 downto 0)\n"
        "  signal mem : array(0 to 3) of array(1 downto 0) multidriven {FULL_RANGE=\"[0:3][1:0]\"}\n"
        "  op w MemoryWrite (address=wa, enable=en, data=d) -> mem\n"
        "  op r MemoryRead (memory=mem, address=wa, enable=en) -> q\n"
        "end\n";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Port::CapturingSink sink;
    // Zero stands for a session that did not end: if RunPasses returned normally, the comparison
    // with 2 below would fail.
    int code = 0;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_ReduceAddressWidth rule(0x2100);
        try {
            // The error ends the session by an exception, which is caught here so that the test
            // can go on to check both the exit code and the message.
            rule.RunPasses(top->GetEdgeByName("mem"), top);
        } catch (const Vyk_SessionEnd& end) {
            code = end.Code();
        }
    }
    EXPECT_EQ(2, code);
    EXPECT_EQ(std::vector<std::string>{"Unit <blk> : The conversion of memory element <mem> to macro RAM failed, "
                                       "because the memory write is asynchronous. Please review the Cavrin "
                                       "resources documentation and the VYK user manual for coding guidelines "
                                       "or check the warning messages in the log file about unconnected "
                                       "clocks.\n"},
              sink.TextsAt(Port::MsgLevel::Error));
}

TEST(MemoryPortCollector, ReportListsEachKeyWithItsPortsInRankOrder) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(TwoBitWrites("FULL_RANGE=\"[0:3][1:0]\""));
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        Vyk_CompactWriteBySlice rule(0x104F);
        // The steps are called one by one in place of RunPasses, as the report needs the ports
        // collected for a memory already set, and must be printed before Clear.
        rule.SetMemory(top->GetEdgeByName("mem"), top);
        rule.Collect();
        rule.Report();
        rule.Clear();
    }
    // Both writes fall under one key because clock, enable, data width and the address part wa are
    // equal. The constant low address bit is left out of the key and shows up as the rank: 0 for
    // w0 with d[1], 1 for w1 with d[0]. The sink keeps each message apart, so the element opening
    // without a newline is an entry of its own.
    const std::vector<std::string> expected = {
        "\n\n",
        "Report for mem\n",
        "[ Key: Group_id is '0' Clock is 'clk' Enable is 'en' DataWidth is '1' address is 'wa' ]\n",
        "[Element :",
        "- Write Port: (Rank: 0, Data: d[1:1] ClkEna: en, WriteEnable: en)\n",
        "- Write Port: (Rank: 1, Data: d[0:0] ClkEna: en, WriteEnable: en)\n",
        "]\n\n"};
    EXPECT_EQ(expected, sink.TextsAt(Port::MsgLevel::Status));
}

TEST(MemoryPortKeys, SignalsOfOneNameInTwoBlocksMakeTwoKeys) {
    const std::string text =
        "top block a\n  port in clk : bit\n  port out q : bit on clk\nend\n"
        "block b\n  port in clk : bit\n  port out q : bit on clk\nend\n";
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
    ASSERT_TRUE(graph);
    // The key none keeps its clock unset, for the comparison with a clocked key at the end.
    Vyk_CompactSliceKey first, second, none;
    first.clock = graph->GetTopNode()->GetEdgeByName("clk");
    auto it = graph->GetDefinitionItr();
    second.clock = static_cast<Vyk_HierBlock*>(it.GetAndIncrement())->GetEdgeByName("clk");
    // Guards the test itself: both lookups must succeed and give two different signals, otherwise
    // the ordering checks would say nothing about equal names.
    ASSERT_TRUE(first.clock && second.clock && first.clock != second.clock);
    // Which key comes first is left open. If neither were less than the other, an ordered
    // container would take them as the same key, and ports on different clocks would share it.
    EXPECT_TRUE(first < second || second < first);
    // A key with a clock sorts before one without.
    EXPECT_TRUE(first < none);
    // The reverse must be false as well, since an ordering may not place two keys before each
    // other.
    EXPECT_FALSE(none < first);
}

}  // namespace
