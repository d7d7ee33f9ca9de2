// A join that hands one signal's value to another's readers keeps every
// reader's value: where the copy has other drivers and the source other
// readers, a buffer takes the copy's old driver's place instead, the ports
// that reach beyond a block counting as drivers and readers.
#include "netlist/vykedgeutility.h"

#include "equivalence/vykequivalence.h"
#include "netlist/vykgraph.h"
#include "netlist/vykhdloperator.h"
#include "netlist/vykhierblock.h"
#include "netlist/vykport.h"
#include "support/vykreadtestnetlist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace Op = Vyk_HdlOperator;

// In each netlist the buffer "b" of the block named copies its input onto its
// output; the case says whether the two may be joined.
struct RuleCase {
    const char* what;
    // The block that holds "b", either the top block or one that the top block may instantiate.
    const char* block;
    const char* netlist;
    // The answer expected of JoinKeepsReads, both with the buffer in place and after it is
    // disconnected.
    bool joins;
};

// A join is refused when other readers of the input would start to see other drivers of the
// output. In the first case n reads a and t1 drives k: as one signal, n would also read what t1
// drives. Take away n, as in the second case, or t1, as in the third, and the join is allowed. For
// a buffer between ports of a block, the signals around each instance decide, and one bad instance
// is enough: u alone would allow the join, but v puts the output on k beside t1 while n reads c. A
// block without instances is refused.
const RuleCase kRuleCases[] = {
    {"the input has another reader, the output another driver", "t",
     "top block t\n  port in a : bit\n  port in d : bit\n  port in e : bit\n  port out x : bit\n"
     "  port out y : bit on k\n  signal k : bit multidriven\n  op b Buffer (a) -> k\n"
     "  op t1 Tri (input=d, control=e) -> k\n  op n Not (a) -> x\nend\n",
     false},
    {"the bus has another driver, but only the buffer reads its input", "t",
     "top block t\n  port in a : bit\n  port in d : bit\n  port in e : bit\n  port out y : bit on k\n"
     "  signal k : bit multidriven\n  op b Buffer (a) -> k\n  op t1 Tri (input=d, control=e) -> k\nend\n",
     true},
    {"the input has another reader, the output no other driver", "t",
     "top block t\n  port in a : bit\n  port out x : bit\n  port out y : bit on k\n  op b Buffer (a) -> k\n"
     "  op n Not (a) -> x\nend\n",
     true},
    {"an input bus read by a gate onto a signal of its own", "t",
     "top block t\n  port in d : bit\n  port in e : bit\n  port in f : bit\n  port out x : bit\n"
     "  port out y : bit on k\n  signal bus : bit multidriven\n  op t1 Tri (input=d, control=e) -> bus\n"
     "  op t2 Tri (input=f, control=d) -> bus\n  op n Not (bus) -> x\n  op b Buffer (bus) -> k\nend\n",
     true},
    {"a feedthrough whose instance puts it on a bus beside a reader of its input", "thru",
     "block thru\n  port in a : bit\n  port out o : bit\n  op b Buffer (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port in d : bit\n  port in e : bit\n  port out x : bit\n"
     "  port out y : bit on k\n  signal k : bit multidriven\n  inst u thru (a=a, o=k)\n"
     "  op t1 Tri (input=d, control=e) -> k\n  op n Not (a) -> x\nend\n",
     false},
    {"a feedthrough whose instance's signals have nothing else", "thru",
     "block thru\n  port in a : bit\n  port out o : bit\n  op b Buffer (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port out y : bit\n  inst u thru (a=a, o=y)\nend\n",
     true},
    {"one of two instances puts the feedthrough on a bus beside a reader of its input", "thru",
     "block thru\n  port in a : bit\n  port out o : bit\n  op b Buffer (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port in c : bit\n  port in d : bit\n  port in e : bit\n"
     "  port out x : bit\n  port out y : bit\n  port out z : bit on k\n  signal k : bit multidriven\n"
     "  inst u thru (a=a, o=y)\n  inst v thru (a=c, o=k)\n  op t1 Tri (input=d, control=e) -> k\n"
     "  op n Not (c) -> x\nend\n",
     false},
    {"a feedthrough of a block nothing instantiates yet", "thru",
     "block thru\n  port in a : bit\n  port out o : bit\n  op b Buffer (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port out y : bit\n  op n Not (a) -> y\nend\n",
     false},
    {"a block's own signal that only the buffer reads, onto its output", "own",
     "block own\n  port in a : bit\n  port out o : bit\n  op n Not (a) -> na\n  op b Buffer (na) -> o\nend\n"
     "top block t\n  port in a : bit\n  port out y : bit\n  inst u own (a=a, o=y)\nend\n",
     true},
    {"the output read by an instance of a block, whose inside may drive it", "t",
     "block sub\n  port in a : bit\n  port out o : bit\n  op n Not (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port out x : bit\n  port out y : bit\n  op b Buffer (a) -> k\n"
     "  op n Not (a) -> x\n  inst u sub (a=k, o=y)\nend\n",
     false},
    {"the input driven by an instance of a block, whose inside may read it", "t",
     "block sub\n  port in a : bit\n  port out o : bit\n  op n Not (a) -> o\nend\n"
     "top block t\n  port in a : bit\n  port in d : bit\n  port in e : bit\n  port out y : bit on k\n"
     "  signal k : bit multidriven\n  inst u sub (a=a, o=w)\n  op b Buffer (w) -> k\n"
     "  op t1 Tri (input=d, control=e) -> k\nend\n",
     false},
};

// The top block is compared by name first, and other names are looked up among the definitions. A
// definition that is not a Vyk_HierBlock comes back as null, which the caller must check.
Vyk_HierBlock* BlockNamed(Vyk_Graph& graph, const std::string& name) {
    if (graph.GetTopNode()->GetName() == name) return graph.GetTopNode();
    return dynamic_cast<Vyk_HierBlock*>(graph.GetDefinitionByName(name));
}

TEST(JoinCopy, JoinsOnlyWhereEveryReaderKeepsItsValue) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.what);
        // Each case reads a graph of its own, because the test takes the buffer's connections
        // apart. A failed ASSERT ends the whole test, so the cases after it do not run, while a
        // failed EXPECT lets the loop go on.
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(c.netlist);
        ASSERT_TRUE(graph);
        Vyk_HierBlock* block = BlockNamed(*graph, c.block);
        ASSERT_TRUE(block);
        auto* buffer = dynamic_cast<Op::Base*>(block->GetNodeByName("b"));
        ASSERT_TRUE(buffer);
        // Both signals are fetched while the buffer is still connected, since it is the buffer's
        // ports that lead to them.
        const Vyk_Edge_Ptr in = buffer->GetInputEdge(0);
        const Vyk_Edge_Ptr out = buffer->GetOutput();
        // The buffer is still attached here, so it is passed along to keep its own read of the
        // input and its own drive of the output from counting as another reader or driver.
        EXPECT_EQ(c.joins, Vyk_Edge_Utility::JoinKeepsReads(in, out, buffer));
        // The buffer's own ports never count: with it gone the answer is the
        // same.
        out->DisconnectFromPort(buffer->GetOutputPort());
        in->DisconnectFromPort(buffer->GetInputPort(0));
        // No buffer is named this time, so both of its ports must already be off the signals.
        EXPECT_EQ(c.joins, Vyk_Edge_Utility::JoinKeepsReads(in, out));
    }
}

// The copy keeps its other drivers and takes a buffer of the source, of
// its own type when the two do not read alike; the design computes what it
// computed.
TEST(JoinCopy, DrivesTheCopyThroughABufferWhereTheJoinWouldChangeAReader) {
    // The bus type decides which operator must stand in. Equal types need a plain Buffer. With 3
    // downto 0 against 0 to 3, the leftmost bit is index 3 on one side and index 0 on the other,
    // so a Conv_Buffer has to carry the value across.
    const struct {
        const char* what;
        const char* sourceType;
        const char* copyType;
        const char* kind;
    } cases[] = {
        {"one type", "unsigned(3 downto 0)", "unsigned(3 downto 0)", "Buffer"},
        {"another sign", "signed(3 downto 0)", "unsigned(3 downto 0)", "Conv_Buffer"},
        {"other bounds", "array(3 downto 0)", "array(0 to 3)", "Conv_Buffer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string s = c.sourceType;
        const std::string k = c.copyType;
        // This is the refused situation of the first rule case: n also reads a, and t1 also drives
        // k. The netlist always starts with a Conv_Buffer, even for equal types, so finding a
        // Buffer afterwards shows that the join made a new driver.
        const std::string text = "top block t\n  port in a : " + s + "\n  port in d : " + k +
                                 "\n  port in e : bit\n  port out x : " + s + "\n  port out y : " + k +
                                 " on k\n  signal k : " + k + " multidriven\n  op b Conv_Buffer[type=" + k +
                                 "] (a) -> k\n  op t1 Tri (input=d, control=e) -> k\n  op n Not (a) -> x\nend\n";
        // The same text is read twice: one graph is changed, the other stays as the reference for
        // the comparison at the end.
        std::unique_ptr<Vyk_Graph> original = Vyk_ReadTestNetlist(text);
        std::unique_ptr<Vyk_Graph> graph = Vyk_ReadTestNetlist(text);
        ASSERT_TRUE(original && graph);
        Vyk_HierBlock* top = graph->GetTopNode();
        auto* conversion = dynamic_cast<Op::Base*>(top->GetNodeByName("b"));
        const Vyk_Edge_Ptr a = conversion->GetInputEdge(0);
        const Vyk_Edge_Ptr bus = conversion->GetOutput();
        // The signals are taken from the conversion first, then its ports are disconnected, and
        // only then is it deleted. What remains is k driven by t1 alone and a read by n.
        bus->DisconnectFromPort(conversion->GetOutputPort());
        a->DisconnectFromPort(conversion->GetInputPort(0));
        top->DeleteNodeFromBlock(conversion);
        ASSERT_TRUE(Vyk_Edge_Utility::JoinCopy(a, bus, true));
        // Both signals must survive. A plain join would absorb one into the other and take it out
        // of the block.
        EXPECT_TRUE(a->IsInBlock());
        EXPECT_TRUE(bus->IsInBlock());
        // One driver is t1, which the copy keeps, and the other is the operator added by JoinCopy.
        ASSERT_EQ(2, bus->GetNbSrcPorts());
        int made = 0;
        for (const Vyk_Port* driver : bus->GetSrcPorts()) {
            const auto* op = dynamic_cast<const Op::Base*>(driver->GetNode());
            // A driver counts only if it is an operator of the expected kind that reads a
            // directly. The Tri fails on its name, and a driver that is not an operator fails the
            // cast.
            if (op && std::string(op->GetOperatorName()) == c.kind && op->GetInputEdge(0) == a) ++made;
        }
        EXPECT_EQ(1, made);
        // The structure checked above does not prove that values are kept, so the changed design
        // is also compared with the untouched one. This covers x, which must still depend on a
        // alone, as well as y on the bus.
        const Vyk_EquivalenceResult result = Vyk_EquivalenceCheck::Compare(*original, *graph);
        EXPECT_TRUE(result.equivalent) << result.ToString();
    }
}

}  // namespace
