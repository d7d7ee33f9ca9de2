// The port combination rules: in test mode they mark and flag, in apply
// mode they rewrite the memory elements so that the memory still computes
// what it did (checked by the equivalence of the memory before and after).
#include "memory/ram/vykramutil.h"

#include "netlist/vykedge.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhierblock.h"
#include "support/vykexpectrewrite.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Picks the Vyk_RAMUtil method that RunRule calls for a shape.
enum Rule { COMMON_RESET, MULTIPLEXED_WRITES, MULTIPLEXED_ADDRESSES, SAME_ADDRESS_WRITES };

// Opening shared by the shapes: a memory of 8 words of 4 bits, hence the 3-bit addresses, with
// several drivers allowed on mem so that a body can hold more than one write. The text leaves the
// block open and q undriven; Netlist and the body supply the rest.
const char* const kHead =
    "top block m\n"
    "  port in clk : bit\n  port in sel : bit\n  port in t : bit\n  port in we1 : bit\n  port in we2 : bit\n"
    "  port in rst : bit\n  port in a : unsigned(2 downto 0)\n  port in b : unsigned(2 downto 0)\n"
    "  port in c : unsigned(2 downto 0)\n  port in ra : unsigned(2 downto 0)\n"
    "  port in d1 : array(3 downto 0)\n  port in d2 : array(3 downto 0)\n  port out q : array(3 downto 0)\n"
    "  signal mem : array(0 to 7) of array(3 downto 0) multidriven {FULL_RANGE=\"[0:7][3:0]\"}\n"
    "  op one Const[\"1\"] -> one\n  op zero Const[\"0\"] -> zero\n  op zeros Const[\"0000\"] -> zeros\n";

// Puts a body between the shared opening and the closing "end". By default it also adds a read at
// ra that drives q. A body that drives q from its own multiplexer passes false, since q would
// otherwise get a second driver.
std::string Netlist(const std::string& body, bool plainRead = true) {
    return std::string(kHead) + body +
           (plainRead ? "  op rd MemoryRead (memory=mem, address=ra, enable=one) -> q\n" : "") + "end\n";
}

// One memory with the rule to try on it and the expected verdict. The rows in Shapes are
// brace-initialised by position, so a change in the order of these fields must be made there too.
struct Shape {
    const char* name;
    std::string netlist;
    Rule rule;
    // Expected answer of the rule in test mode; it also decides whether the apply test runs the
    // shape at all.
    bool combines;
    // Property the rule leaves on the memory when it accepts. For a refused shape the same
    // property must stay absent.
    const char* flag;
};

// The table both tests walk. Each rule has at least one shape it accepts and one close to it that
// it must refuse, so a rule that grows too eager or too strict fails here. In these netlists
// MuxCompact with one selector yields its first operand at 0 and its second at 1: (we1, zero, rst)
// is we1 while rst is 0, and 0 while rst is 1.
std::vector<Shape> Shapes() {
    return {
        // The write enables are one signal of opposite polarities; without a
        // RAM enable one of the two writes on every edge.
        {"multiplexed writes",
         Netlist("  op n Not (sel) -> sel_n\n"
                 "  op w1 ClockedMemoryWrite (address=a, enable=sel, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=sel_n, data=d2, clock=clk) -> mem\n"),
         MULTIPLEXED_WRITES, true, "mux_wrt"},
        // The same behind a common RAM enable.
        {"multiplexed writes with an enable",
         Netlist("  op n Not (sel) -> sel_n\n"
                 "  op e1 MuxCompact[selectors=1] (zero, sel, we1) -> e1\n"
                 "  op e2 MuxCompact[selectors=1] (zero, sel_n, we1) -> e2\n"
                 "  op w1 ClockedMemoryWrite (address=a, enable=e1, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=e2, data=d2, clock=clk) -> mem\n"),
         MULTIPLEXED_WRITES, true, "mux_wrt"},
        // Equal write-enable polarities: the rule stops at the first pair.
        {"one write enable twice",
         Netlist("  op w1 ClockedMemoryWrite (address=a, enable=sel, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=sel, data=d2, clock=clk) -> mem\n"),
         MULTIPLEXED_WRITES, false, "mux_wrt"},
        // Both may write at once: the later write decides.
        {"same address writes",
         Netlist("  op w1 ClockedMemoryWrite (address=a, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=we2, data=d2, clock=clk) -> mem\n"),
         SAME_ADDRESS_WRITES, true, "wrt_addr"},
        {"same address writes behind an enable",
         Netlist("  op e1 MuxCompact[selectors=1] (zero, we1, sel) -> e1\n"
                 "  op e2 MuxCompact[selectors=1] (zero, we2, sel) -> e2\n"
                 "  op w1 ClockedMemoryWrite (address=a, enable=e1, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=e2, data=d2, clock=clk) -> mem\n"),
         SAME_ADDRESS_WRITES, true, "wrt_addr"},
        {"writes at two addresses",
         Netlist("  op w1 ClockedMemoryWrite (address=a, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=b, enable=we2, data=d2, clock=clk) -> mem\n"),
         SAME_ADDRESS_WRITES, false, "wrt_addr"},
        // A reset write, and a write enabled only while the reset is off, at
        // another address.
        {"common reset",
         Netlist("  op w1 ClockedMemoryWrite (address=b, enable=rst, data=zeros, clock=clk) -> mem\n"
                 "  op g MuxCompact[selectors=1] (we1, zero, rst) -> g\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=g, data=d1, clock=clk) -> mem\n"),
         COMMON_RESET, true, "mux_wrt_rst"},
        // Two members: they never write together here (we1 and not we1).
        {"common reset with two writes",
         Netlist("  op w1 ClockedMemoryWrite (address=b, enable=rst, data=zeros, clock=clk) -> mem\n"
                 "  op n Not (we1) -> we1_n\n"
                 "  op g1 MuxCompact[selectors=1] (we1, zero, rst) -> g1\n"
                 "  op g2 MuxCompact[selectors=1] (we1_n, zero, rst) -> g2\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=g1, data=d1, clock=clk) -> mem\n"
                 "  op w3 ClockedMemoryWrite (address=c, enable=g2, data=d2, clock=clk) -> mem\n"),
         COMMON_RESET, true, "mux_wrt_rst"},
        // Two members that may write together: one address and one data
        // cannot hold both writes.
        {"common reset with two writes at once",
         Netlist("  op w1 ClockedMemoryWrite (address=b, enable=rst, data=zeros, clock=clk) -> mem\n"
                 "  op g1 MuxCompact[selectors=1] (we1, zero, rst) -> g1\n"
                 "  op g2 MuxCompact[selectors=1] (we2, zero, rst) -> g2\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=g1, data=d1, clock=clk) -> mem\n"
                 "  op w3 ClockedMemoryWrite (address=c, enable=g2, data=d2, clock=clk) -> mem\n"),
         COMMON_RESET, false, "mux_wrt_rst"},
        {"reset write without partner",
         Netlist("  op w1 ClockedMemoryWrite (address=b, enable=rst, data=zeros, clock=clk) -> mem\n"
                 "  op w2 ClockedMemoryWrite (address=a, enable=we1, data=d1, clock=clk) -> mem\n"),
         COMMON_RESET, false, "mux_wrt_rst"},
        // Two reads whose words one two-input multiplexer chooses.
        {"multiplexed reads",
         Netlist("  op w ClockedMemoryWrite (address=c, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op r1 MemoryRead (memory=mem, address=a, enable=one) -> x1\n"
                 "  op r2 MemoryRead (memory=mem, address=b, enable=one) -> x2\n"
                 "  op m MuxCompact[selectors=1] (x1, x2, sel) -> q\n",
                 false),
         MULTIPLEXED_ADDRESSES, true, "mux_addr"},
        {"multiplexed reads in the other order",
         Netlist("  op w ClockedMemoryWrite (address=c, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op r1 MemoryRead (memory=mem, address=a, enable=one) -> x1\n"
                 "  op r2 MemoryRead (memory=mem, address=b, enable=one) -> x2\n"
                 "  op m MuxCompact[selectors=1] (x2, x1, sel) -> q\n",
                 false),
         MULTIPLEXED_ADDRESSES, true, "mux_addr"},
        // Four words on two selectors: an address multiplexer on the first
        // selector alone would read the wrong word.
        {"reads behind a wide multiplexer",
         Netlist("  op w ClockedMemoryWrite (address=c, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op r1 MemoryRead (memory=mem, address=a, enable=one) -> x1\n"
                 "  op r2 MemoryRead (memory=mem, address=b, enable=one) -> x2\n"
                 "  op r3 MemoryRead (memory=mem, address=c, enable=one) -> x3\n"
                 "  op r4 MemoryRead (memory=mem, address=ra, enable=one) -> x4\n"
                 "  op m MuxCompact[selectors=2] (x1, x2, x3, x4, sel, t) -> q\n",
                 false),
         MULTIPLEXED_ADDRESSES, false, "mux_addr"},
        // The reads' enables differ: the combined read would keep one.
        {"multiplexed reads with two enables",
         Netlist("  op w ClockedMemoryWrite (address=c, enable=we1, data=d1, clock=clk) -> mem\n"
                 "  op r1 MemoryRead (memory=mem, address=a, enable=we2) -> x1\n"
                 "  op r2 MemoryRead (memory=mem, address=b, enable=one) -> x2\n"
                 "  op m MuxCompact[selectors=1] (x1, x2, sel) -> q\n",
                 false),
         MULTIPLEXED_ADDRESSES, false, "mux_addr"},
    };
}

// Runs one rule, marking only when apply is false and rewriting when it is true, and returns
// whether the rule combined anything. Prepare must have set up util first.
bool RunRule(Vyk_RAMUtil& util, Rule rule, bool apply) {
    switch (rule) {
    // The verdict for this rule is read off the memory instead of the call. Applied, it shows as a
    // changed number of writes driving the memory: the plain "common reset" shape goes from two to
    // one. In test mode no write goes away, so the flag property is the evidence.
    case COMMON_RESET: {
        // Taken ahead of the call, which may remove writes.
        const int before = util.GetMemory()->GetNbSrcPorts();
        util.CombineCommonResetWrites(apply);
        return apply ? util.GetMemory()->GetNbSrcPorts() != before
                     : util.GetMemory()->GetProperty("mux_wrt_rst") != nullptr;
    }
    case MULTIPLEXED_WRITES: return util.CombineMultiplexedWrites(apply);
    case MULTIPLEXED_ADDRESSES: return util.CombineMultiplexedAddresses(apply);
    case SAME_ADDRESS_WRITES: return util.CombineSameAddressWrites(apply);
    }
    // Reached only for a value outside the four enumerators, as each case above returns.
    return false;
}

// Brings a fresh util to the state the rules start from. The memory is set first because the port
// records are collected for it. The shape, 4 data bits and 3 address bits, repeats the declaration
// of mem in kHead and has to change along with it.
void Prepare(Vyk_RAMUtil& util, Vyk_Graph& graph) {
    util.SetMemory(graph.GetTopNode()->GetEdgeByName("mem"));
    util.CollectPortRecords();
    util.SetShape(4, 3);
}

// Adds up the assigned marks over write and read records alike, because the address rule absorbs a
// read and the others a write. The caller only asks whether the sum is above zero.
int AssignedPorts(const Vyk_RAMUtil& util) {
    int count = 0;
    for (const Vyk_RamPort* port : util.GetWritePorts()) count += port->TestFlags(Vyk_RamPort::PortAssigned);
    for (const Vyk_RamPort* port : util.GetReadPorts()) count += port->TestFlags(Vyk_RamPort::PortAssigned);
    return count;
}

// Checks both directions with one set of comparisons: an accepted shape must give a true verdict,
// a flag and a marked port, and a refused one none of the three.
TEST(CombinationRulesTest, TestModeMarksTheAbsorbedPortAndFlagsTheMemoryOnly) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(shape.netlist);
        ASSERT_TRUE(graph);
        // Counted before the rule runs, so that the last check notices an operator added to or
        // removed from the block in test mode.
        const size_t nodes = graph->GetTopNode()->GetNbNodes();
        Vyk_RAMUtil util;
        Prepare(util, *graph);
        EXPECT_EQ(shape.combines, RunRule(util, shape.rule, false));
        EXPECT_EQ(shape.combines, util.GetMemory()->GetProperty(shape.flag) != nullptr);
        EXPECT_EQ(shape.combines, AssignedPorts(util) > 0);
        EXPECT_EQ(nodes, graph->GetTopNode()->GetNbNodes());
    }
}

// Applies each accepted rule to a newly read netlist, with no test-mode run before it, then
// compares the rewritten memory with the original.
TEST(CombinationRulesTest, ApplyModeKeepsWhatTheMemoryComputes) {
    for (const Shape& shape : Shapes()) {
        // A refused shape has no rewrite to check, and the expectations below, a true verdict and
        // fewer elements, would fail on it.
        if (!shape.combines) continue;
        SCOPED_TRACE(shape.name);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(shape.netlist);
        ASSERT_TRUE(graph);
        Vyk_RAMUtil util;
        Prepare(util, *graph);
        // Writes drive the memory signal and reads are driven by it, so the sum covers rules that
        // merge either kind. "multiplexed reads" starts at 3, one write and two reads, and ends at
        // 2 when the reads merge.
        const int elements = util.GetMemory()->GetNbSrcPorts() + util.GetMemory()->GetNbDstPorts();
        EXPECT_TRUE(RunRule(util, shape.rule, true));
        // One element fewer on the memory (two for a reset with two writes).
        EXPECT_LT(util.GetMemory()->GetNbSrcPorts() + util.GetMemory()->GetNbDstPorts(), elements);
        // The graph has been rewritten by now, so the reference side is read again from the text.
        // The lambda holds this string by reference, and the string outlives the call.
        const std::string text = shape.netlist;
        Vyk_ExpectRewriteHolds(
            shape.name, [&text]() { return Vyk_ReadTestNetlist(text); }, *graph, Vyk_RewriteCheckWithoutFlow());
    }
}

}  // namespace
