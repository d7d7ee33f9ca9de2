// A RAM generation that fails after it built a first macro takes that macro
// out again: the memory elements stay and drive their read data alone.
#include "memory/ram/vykramutil.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "port/vykmsg.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Two writes and three reads; the third read's address and data pass
// through registers with an asynchronous reset, which no RAM port with two
// writes can take. With four ports a macro, the first macro takes both
// writes and the first two reads; the second fails on the third read.
const char* const kMemory =
    "top block m\n"
    "  port in clk : bit\n  port in rst : bit\n  port in wea : bit\n  port in web : bit\n"
    "  port in wa : unsigned(5 downto 0)\n  port in wb : unsigned(5 downto 0)\n"
    "  port in ra : unsigned(5 downto 0)\n  port in rb : unsigned(5 downto 0)\n  port in rc : unsigned(5 downto 0)\n"
    "  port in da : array(1 downto 0)\n  port in db : array(1 downto 0)\n"
    "  port out qa : array(1 downto 0)\n  port out qb : array(1 downto 0)\n  port out qc : array(1 downto 0) on qreg\n"
    "  signal mem : array(0 to 63) of array(1 downto 0) multidriven {FULL_RANGE=\"[0:63][1:0]\"}\n"
    "  signal qreg : array(1 downto 0)\n"
    "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n"
    "  op w1 ClockedMemoryWrite (address=wa, enable=wea, data=da, clock=clk) -> mem\n"
    "  op w2 ClockedMemoryWrite (address=wb, enable=web, data=db, clock=clk) -> mem\n"
    "  op r1 MemoryRead (memory=mem, address=ra, enable=one) -> qa\n"
    "  op r2 MemoryRead (memory=mem, address=rb, enable=one) -> qb\n"
    "  op areg Dffrs (D=rc, Reset=rst, Set=zero, Clock=clk) -> rc_reg\n"
    "  op r3 MemoryRead (memory=mem, address=rc_reg, enable=one) -> word\n"
    "  op dreg Dffrs (D=word, Reset=rst, Set=zero, Clock=clk) -> qreg\n"
    "end\n";

// Reaches the analysis results that the pairing reads.
class FourPortRamUtil : public Vyk_RAMUtil {
public:
    void UseFourPortMacros() { m_multiPortLutRam = true; }
};

int RamInstances(const Vyk_HierBlock& block) {
    int count = 0;
    for (Vyk_HierBlock::NodeItr it = block.GetNodeItr(); it.More();) {
        if (it.GetAndIncrement()->GetNodeType() == Vyk_Node::TYPE_INST) ++count;
    }
    return count;
}

TEST(RamGenerationFailureTest, MacrosBuiltBeforeTheFailureGoAndTheElementsStay) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kMemory);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    FourPortRamUtil util;
    util.SetMemory(top->GetEdgeByName("mem"));
    util.CollectPortRecords();
    util.SetShape(2, 6);
    util.SetDepth(64, 64);
    util.UseFourPortMacros();
    Port::CapturingSink sink;
    {
        Port::ScopedMsgSink scoped(sink);
        util.GenerateImplementation(top->GetNodeByName("r1"));
    }
    EXPECT_TRUE(util.HasConversionFailed());
    EXPECT_EQ(0, RamInstances(*top));
    // Each read's data keeps its one driver, the read.
    for (const char* signal : {"qa", "qb", "word"}) EXPECT_EQ(1, top->GetEdgeByName(signal)->GetNbSrcPorts()) << signal;
    EXPECT_EQ(2, top->GetEdgeByName("mem")->GetNbSrcPorts());
    Vyk_ExpectRewriteHolds(
        "generation failure", []() { return Vyk_ReadTestNetlist(kMemory); }, *graph, Vyk_RewriteCheckWithoutFlow());
}

}  // namespace
