// Write enables behind a bus decode, the cone a flattened system-on-chip
// gives its memory's byte lanes: "K > a" reads the address a, then
// "a == b" compares it with another bus, and the memory rules ask whether
// each write can ever be enabled. The whole flow's decision-diagram work
// is held by the nodes it makes, a count the machine does not change: a
// few hundred at 24 and at 32 bits, where the equality's diagram doubled
// with each bit (8.5 million nodes and 9 s at 24 bits) while every bit of
// b came after every bit of a.
#include "boolfn/vykbdd.h"
#include "netlist/vykgraph.h"
#include "port/vykmsg.h"
#include "support/vykexpectflowfixture.h"
#include "support/vykreadtestnetlist.h"
#include "support/vykstepchecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string BusDecodeWrites(int width) {
    const std::string top = std::to_string(width - 1);
    return "top block wefold\n  port in clk : bit\n  port in valid : bit\n"
           "  port in a : unsigned(" +
           top + " downto 0)\n  port in b : unsigned(" + top +
           " downto 0)\n"
           "  port in addr : unsigned(3 downto 0)\n  port in strb : array(1 downto 0)\n"
           "  port in din : array(15 downto 0)\n  port out dout : array(15 downto 0)\n"
           "  signal kk : unsigned(" +
           top +
           " downto 0)\n"
           "  signal mem : array(0 to 15) of array(15 downto 0) multidriven {FULL_RANGE=\"[0:15][15:0]\", "
           "ORIG_DEPTH=16}\n"
           "  op one Const[\"1\"] -> one\n  op z2 Const[\"00\"] -> zero2\n"
           "  op k Const[\"" +
           std::string(static_cast<size_t>(width - 11), '0') + "1" + std::string(10, '0') +
           "\"] -> kk\n"
           "  op s Sup (kk, a) -> low\n  op c Equal (a, b) -> hit\n  op n Not (hit) -> miss\n"
           "  op g AndN (valid, low, miss) -> cond\n"
           "  op m MuxCompact[selectors=1] (zero2, strb, cond) -> wen\n"
           "  op i0 Index[0] (wen) -> en0\n  op i1 Index[1] (wen) -> en1\n"
           "  op w0 ClockedMemoryWrite (address=addr, enable=en0, data=din, clock=clk) -> mem\n"
           "  op w1 ClockedMemoryWrite (address=addr, enable=en1, data=din, clock=clk) -> mem\n"
           "  op rd MemoryRead (memory=mem, address=addr, enable=one) -> dout\nend\n";
}

TEST(RamBusDecode, WriteEnablesBehindABusDecodeCostAFewHundredNodes) {
    for (int width : {24, 32}) {
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(BusDecodeWrites(width));
        ASSERT_TRUE(graph);
        const long before = bfun::BddManager::NodesMade();
        Port::CapturingSink sink;
        {
            Port::ScopedMsgSink scoped(sink);
            std::string report;
            Vyk_RunFlowCheckingSteps(*graph, report);
            EXPECT_EQ("", report);
        }
        EXPECT_LE(bfun::BddManager::NodesMade() - before, 2000) << width;
        // The writes stay writes of one RAM.
        Vyk_ExpectWrittenTexts(*graph, {"write read depth=16 width=16 addr=4 clk=11 we=11,0,0,0"},
                               {"ClockedMemoryWrite"});
    }
}

}  // namespace
