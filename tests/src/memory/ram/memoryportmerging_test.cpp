// Merging the equivalent ports of one memory before RAM inference.
#include "memory/ram/vykmemoryportmerging.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

namespace {

// r1 and r2 read alike; r3 reads another address and drives nothing; the
// two writes are equal, and w3, the asynchronous one, is never merged.
const char* const kMemory =
    "top block m\n"
    "  port in a : unsigned(1 downto 0)\n  port in b : unsigned(1 downto 0)\n"
    "  port in d : unsigned(3 downto 0)\n  port in we : bit\n  port in clk : bit\n"
    "  port out o1 : unsigned(3 downto 0)\n  port out o2 : unsigned(3 downto 0)\n"
    "  signal mem : array(2 to 5) of unsigned(3 downto 0) multidriven\n"
    "  op one Const[\"1\"] -> one\n"
    "  op w1 ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
    "  op w2 ClockedMemoryWrite (address=a, enable=we, data=d, clock=clk) -> mem\n"
    "  op w3 MemoryWrite (address=a, enable=we, data=d) -> mem\n"
    "  op w4 MemoryWrite (address=a, enable=we, data=d) -> mem\n"
    "  op r1 MemoryRead (memory=mem, address=b, enable=one) -> o1\n"
    "  op r2 MemoryRead (memory=mem, address=b, enable=one) -> o2\n"
    "  op r3 MemoryRead (memory=mem, address=a, enable=one) -> open\n"
    "end\n";

bool Connected(const Vyk_Node* node) {
    for (int i = 0; i < node->GetNbPorts(); ++i) {
        if (node->GetPort(i)->GetSignal()) return true;
    }
    return false;
}

TEST(MemoryPortMergingTest, DuplicatesMergeAndAReadThatDrivesNothingStopsReading) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(kMemory);
    ASSERT_TRUE(graph);
    Vyk_HierBlock* top = graph->GetTopNode();
    Vyk_Edge* mem = top->GetEdgeByName("mem");
    MergeEquivalentMemoryPorts(mem);

    EXPECT_TRUE(Connected(top->GetNodeByName("w1")));
    EXPECT_FALSE(Connected(top->GetNodeByName("w2")));
    EXPECT_TRUE(Connected(top->GetNodeByName("w3")));
    EXPECT_TRUE(Connected(top->GetNodeByName("w4")));
    EXPECT_EQ(3, mem->GetNbSrcPorts());

    EXPECT_TRUE(Connected(top->GetNodeByName("r1")));
    EXPECT_FALSE(Connected(top->GetNodeByName("r2")));
    // The idle read had no duplicate; it leaves every input, not only the
    // memory.
    EXPECT_FALSE(Connected(top->GetNodeByName("r3")));
    EXPECT_EQ(1, mem->GetNbDstPorts());
    EXPECT_EQ(top->GetPortByName("o1")->GetSignal(), top->GetPortByName("o2")->GetSignal());
}

TEST(MemoryPortMergingTest, NullSignalIsIgnored) { MergeEquivalentMemoryPorts(nullptr); }

}  // namespace
