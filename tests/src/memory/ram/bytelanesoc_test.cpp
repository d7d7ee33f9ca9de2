// A system-on-chip's 256x32 memory written one byte lane at a time, as a
// flattened design has it: each lane's enable "wen[k] ? '1' : '0'" and its
// word address a conversion of its own of bits 23 to 2 of the address bus.
// It is one RAM with byte-write enables, not 1,024 registers, and the
// flow's work on it stays small.
#include "flow/vykbasicflow.h"
#include "netlist/vykgraph.h"
#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykstepchecks.h"
#include "support/vykworktally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

std::string Lane(int k) {
    const std::string n = std::to_string(k);
    const int left = 31 - 8 * k;
    return "  op c" + n + " Conv_Buffer[type=unsigned(21 downto 0)] (word) -> a" + n + "\n  op k" + n + " Const[\"" +
           std::string(1, static_cast<char>('0' + k / 2)) + std::string(1, static_cast<char>('0' + k % 2)) +
           "\"] -> k" + n + "\n  op l" + n + " Aggregate[type=unsigned(23 downto 0)] (a" + n + ", k" + n + ") -> l" +
           n + "\n  op e" + n + " Index[" + std::to_string(3 - k) + "] (wen) -> e" + n + "\n  op m" + n +
           " MuxCompact[selectors=1] (zero, one, e" + n + ") -> m" + n + "\n  op d" + n + " Slice[" +
           std::to_string(left) + ", " + std::to_string(left - 7) + "] (wdata) -> d" + n + "\n  op w" + n +
           " ClockedMemoryWrite (address=l" + n + ", enable=m" + n + ", data=d" + n + ", clock=clk) -> mem\n";
}

std::string SystemOnChipMemory(int depth = 256) {
    const std::string last = std::to_string(depth - 1);
    std::string text =
        "top block soc\n  port in clk : bit\n  port in valid : bit\n  port in wstrb : array(3 downto 0)\n"
        "  port in addr : unsigned(31 downto 0)\n  port in wdata : array(31 downto 0)\n"
        "  port out rdata : array(31 downto 0)\n"
        "  signal mem : array(0 to " +
        last + ") of array(31 downto 0) multidriven {FULL_RANGE=\"[0:" + last +
        "][31:0]\", ORIG_DEPTH=" + std::to_string(depth) +
        "}\n"
        "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n  op z4 Const[\"0000\"] -> z4\n"
        "  op valid_wen MuxCompact[selectors=1] (z4, wstrb, valid) -> wen\n"
        "  op s Slice[23, 2] (addr) -> word\n";
    for (int k = 0; k < 4; ++k) text += Lane(k);
    return text +
           "  op cr Conv_Buffer[type=unsigned(21 downto 0)] (word) -> ar\n"
           "  op rd MemoryRead (memory=mem, address=ar, enable=one) -> rword\n"
           "  op rr Dffrs (D=rword, Reset=zero, Set=zero, Clock=clk) -> rdata\nend\n";
}

// The work of the flow on the graph.
uint64_t RunFlow(Vyk_Graph& graph) {
    Port::CapturingSink sink;
    Port::ScopedMsgSink scoped(sink);
    Vyk_WorkTally tally;
    tally.Watch(graph);
    std::string report;
    Vyk_RunFlowCheckingSteps(graph, report);
    EXPECT_EQ("", report);
    return tally.Steps();
}

// The RAM costs about what the same lanes on 16 words cost: registers for
// the memory, whose work grows with its words, took minutes under the
// sanitizers.
TEST(RamByteLanes, SystemOnChipMemoryIsOneRamWithByteWriteEnables) {
    std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(SystemOnChipMemory());
    ASSERT_TRUE(graph);
    const uint64_t steps = RunFlow(*graph);
    Vyk_ExpectWrittenTexts(*graph, {"write read depth=256 width=32 addr=22 clk=11 we=11,0,0,0 we_width=4"},
                           {"ClockedMemoryWrite", "Vyk_Macroff(left=7"});
    std::unique_ptr<Vyk_Graph> small = Vyk_ReadTestNetlist(SystemOnChipMemory(16));
    ASSERT_TRUE(small);
    const uint64_t smallSteps = RunFlow(*small);
    EXPECT_LE(steps, 2 * smallSteps) << "16 words: " << smallSteps << " steps; 256 words: " << steps;
}

}  // namespace
